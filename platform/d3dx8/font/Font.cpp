// ID3DXFont: text laid out like GDI's DrawText, glyphs rendered with FreeType
// into an atlas texture and drawn as pre-transformed quads.
#include <d3dx8.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/d3dx8/core/ComObject.h"
#include "platform/d3dx8/core/SavedStates.h"
#include "platform/d3dx8/font/Cp1251.h"
#include "platform/d3dx8/font/FontFace.h"
#include "platform/d3dx8/font/FontFile.h"
#include "platform/d3dx8/font/GlyphAtlas.h"
#include "platform/d3dx8/font/TextLayout.h"
#include "platform/d3dx8/tex/PixelFormat.h"

namespace d3dx {

namespace {

// The FVF order of position with rhw, diffuse, then one 2-D coordinate set must match Vertex's
// field order, 28 bytes in all.
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

class Font final : public ComObject<ID3DXFont> {
public:
    // The device reference taken here is released in the destructor. The caps are kept for the
    // blending checks and the atlas size limit.
    Font(IDirect3DDevice8* device, const LOGFONTA& description, std::unique_ptr<FontFace> face)
        : device_(device), description_(description), face_(std::move(face)) {
        device_->AddRef();
        device_->GetDeviceCaps(&caps_);
    }

    // D3DX may adjust the size and format. Coverage is stored in alpha, so the format must have
    // alpha. Only after every step succeeds are the old texture and atlas replaced by a new empty
    // atlas; on failure the previous ones stay.
    HRESULT createAtlas(UINT size) {
        UINT width = size, height = size, levels = 1;
        D3DFORMAT format = D3DFMT_A8R8G8B8;
        HRESULT hr = D3DXCheckTextureRequirements(device_, &width, &height, &levels, 0, &format,
                                                  D3DPOOL_MANAGED);
        if (FAILED(hr))
            return hr;
        const PixelLayout* layout = FindLayout(format);
        if (!layout || !layout->a.present())
            return D3DERR_NOTAVAILABLE;
        IDirect3DTexture8* texture = nullptr;
        hr = device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture);
        if (FAILED(hr))
            return hr;
        if (texture_)
            texture_->Release();
        texture_ = texture;
        layout_ = layout;
        atlas_ = std::make_unique<GlyphAtlas>(width, height);
        return S_OK;
    }

    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override {
        if (!ppDevice)
            return D3DERR_INVALIDCALL;
        device_->AddRef();
        *ppDevice = device_;
        return S_OK;
    }

    HRESULT GetLogFont(LOGFONTA* pLogFont) override {
        if (!pLogFont)
            return D3DERR_INVALIDCALL;
        *pLogFont = description_;
        return S_OK;
    }

    // States are saved once for the whole batch, and a second Begin keeps the first batch. End
    // restores them by destroying the SavedStates.
    HRESULT Begin() override {
        if (!batch_) {
            batch_ = std::make_unique<SavedStates>(device_);
            SetScreenSpaceStates(*batch_, caps_, texture_, D3DTEXF_POINT, kFvf);
        }
        return S_OK;
    }

    HRESULT End() override {
        if (!batch_)
            return D3DERR_INVALIDCALL;
        batch_.reset();
        return S_OK;
    }

    // These return S_OK without action; the atlas texture is in D3DPOOL_MANAGED.
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

    // A negative Count means the text ends at a null byte. DT_CALCRECT returns the extent and
    // height without touching the atlas. Inside Begin/End the batch is reused with the current
    // texture rebound; otherwise `own` restores the states when it goes out of scope after the
    // draw.
    INT DrawTextA(LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override {
        if (!pString || !pRect)
            return 0;
        const size_t length = Count < 0 ? std::strlen(pString) : size_t(Count);
        const std::u32string text = Cp1251ToUnicode(pString, length);
        const FontMetrics metrics{face_->ascent(), face_->lineHeight(),
                                  [this](char32_t c) { return face_->advance(c); }};
        const TextLayout layout = LayOutText(text, *pRect, Format, metrics);
        if (Format & DT_CALCRECT) {
            *pRect = layout.extent;
            return layout.height;
        }
        if (!placeGlyphs(layout))
            return 0;
        std::vector<Vertex> vertices = buildQuads(layout, *pRect, Format, Color);
        if (!vertices.empty()) {
            std::unique_ptr<SavedStates> own;
            if (batch_) {
                batch_->texture(0, texture_);
            } else {
                own = std::make_unique<SavedStates>(device_);
                SetScreenSpaceStates(*own, caps_, texture_, D3DTEXF_POINT, kFvf);
            }
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                     sizeof(Vertex));
        }
        return layout.height;
    }

private:
    // The destructor is private so that only Release deletes. The batch is reset first, restoring
    // the states while the device reference is still held.
    ~Font() override {
        batch_.reset();
        if (texture_)
            texture_->Release();
        device_->Release();
    }

    // A glyph is rendered only when it is missing from the atlas, and the function stops at the
    // first one that does not fit.
    bool insertAll(const TextLayout& layout) {
        for (const PlacedChar& c : layout.chars)
            if (!atlas_->find(c.code) && !atlas_->insert(c.code, face_->render(c.code)))
                return false;
        return true;
    }

    // Makes every glyph of the layout present in the atlas texture: a full
    // atlas is emptied, then grown, before giving up.
    bool placeGlyphs(const TextLayout& layout) {
        // The first failure empties the atlas, dropping earlier text's glyphs, and retries. Each
        // further failure doubles the size, for example 256 to 512, up to the caps limit. If
        // growing stops, upload still runs and buildQuads skips the glyphs that are missing.
        if (!insertAll(layout)) {
            atlas_->clear();
            while (!insertAll(layout)) {
                const UINT size = atlas_->width() * 2;
                if (size > caps_.MaxTextureWidth || size > caps_.MaxTextureHeight ||
                    FAILED(createAtlas(size)))
                    break;
                if (batch_)
                    batch_->texture(0, texture_);
            }
        }
        return upload();
    }

    // Only the dirty rows are locked and rewritten. Each texel is white with alpha = coverage /
    // 255, so 128 gives about 0.502, and the vertex colour tints it through the modulate stage.
    bool upload() {
        const int top = atlas_->dirtyTop(), bottom = atlas_->dirtyBottom();
        if (top >= bottom)
            return true;
        const RECT rows{0, top, LONG(atlas_->width()), bottom};
        D3DLOCKED_RECT locked;
        if (FAILED(texture_->LockRect(0, &locked, &rows, 0)))
            return false;
        for (int y = top; y < bottom; ++y) {
            // pBits points at the first locked row, so the offset is counted from top.
            BYTE* out = static_cast<BYTE*>(locked.pBits) + ptrdiff_t(y - top) * locked.Pitch;
            const BYTE* in = atlas_->coverage() + size_t(y) * atlas_->width();
            for (UINT x = 0; x < atlas_->width(); ++x)
                WriteRaw(out + size_t(x) * layout_->bytesPerPixel, layout_->bytesPerPixel,
                         Encode(*layout_, Rgba{1.0f, 1.0f, 1.0f, float(in[x]) / 255.0f}));
        }
        texture_->UnlockRect(0);
        atlas_->markClean();
        return true;
    }

    std::vector<Vertex> buildQuads(const TextLayout& layout, const RECT& rect, DWORD format,
                                   D3DCOLOR colour) const {
        const bool clip = !(format & DT_NOCLIP);
        const float invW = 1.0f / float(atlas_->width()), invH = 1.0f / float(atlas_->height());
        std::vector<Vertex> vertices;
        vertices.reserve(layout.chars.size() * 6);
        for (const PlacedChar& c : layout.chars) {
            const GlyphAtlas::Entry* g = atlas_->find(c.code);
            if (!g || g->width == 0)
                continue;
            // Glyph pixels [x0, x1) × [y0, y1) on the screen, cut to the
            // rectangle, and the matching atlas texels.
            int x0 = c.x + g->left, y0 = c.baseline - g->top;
            int x1 = x0 + g->width, y1 = y0 + g->height;
            int u0 = g->x, v0 = g->y;
            if (clip) {
                // Clipping moves the atlas origin by the same amount as the screen edge: x0 = -3
                // against rect.left 0 gives x0 = 0 and u0 + 3.
                const int cx0 = std::max(x0, int(rect.left)), cy0 = std::max(y0, int(rect.top));
                const int cx1 = std::min(x1, int(rect.right)), cy1 = std::min(y1, int(rect.bottom));
                if (cx0 >= cx1 || cy0 >= cy1)
                    continue;
                u0 += cx0 - x0, v0 += cy0 - y0;
                x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1;
            }
            const int u1 = u0 + (x1 - x0), v1 = v0 + (y1 - y0);
            // Pixel centres lie on integer coordinates: the quad's edges sit
            // half a pixel before them.
            const float l = float(x0) - 0.5f, t = float(y0) - 0.5f;
            const float r = float(x1) - 0.5f, b = float(y1) - 0.5f;
            // z is 0 and rhw is 1. The two triangles are tl-tr-bl and tr-br-bl.
            const Vertex tl{l, t, 0.0f, 1.0f, colour, u0 * invW, v0 * invH};
            const Vertex tr{r, t, 0.0f, 1.0f, colour, u1 * invW, v0 * invH};
            const Vertex bl{l, b, 0.0f, 1.0f, colour, u0 * invW, v1 * invH};
            const Vertex br{r, b, 0.0f, 1.0f, colour, u1 * invW, v1 * invH};
            vertices.insert(vertices.end(), {tl, tr, bl, tr, br, bl});
        }
        return vertices;
    }

    IDirect3DDevice8* device_;
    LOGFONTA description_;
    std::unique_ptr<FontFace> face_;
    D3DCAPS8 caps_{};
    IDirect3DTexture8* texture_ = nullptr;
    const PixelLayout* layout_ = nullptr;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<SavedStates> batch_;
};

// Room for the printable ASCII and Cyrillic letters of the font's size.
UINT initialAtlasSize(int lineHeight) {
    // The size doubles from 128 up to 1024 while lineHeight² · 200 exceeds the area. For
    // lineHeight 16, 51200 > 16384 gives 256, and 65536 stops there.
    UINT size = 128;
    while (size < 1024 && UINT(lineHeight) * UINT(lineHeight) * 200 > size * size)
        size *= 2;
    return size;
}

} // namespace

} // namespace d3dx

// *ppFont is cleared first, so every failure leaves it null. A failed atlas drops the font's only
// reference, which deletes it.
HRESULT WINAPI D3DXCreateFontIndirect(IDirect3DDevice8* pDevice, const LOGFONTA* pLogFont,
                                      ID3DXFont** ppFont) {
    if (!pDevice || !pLogFont || !ppFont)
        return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    const std::string file = d3dx::FindFontFile(*pLogFont);
    if (file.empty())
        return E_FAIL;
    std::unique_ptr<d3dx::FontFace> face = d3dx::FontFace::Open(file, pLogFont->lfHeight);
    if (!face)
        return E_FAIL;
    const int lineHeight = face->lineHeight();
    auto* font = new (std::nothrow) d3dx::Font(pDevice, *pLogFont, std::move(face));
    if (!font)
        return E_OUTOFMEMORY;
    const HRESULT hr = font->createAtlas(d3dx::initialAtlasSize(lineHeight));
    if (FAILED(hr)) {
        font->Release();
        return hr;
    }
    *ppFont = font;
    return S_OK;
}

// GetObjectA must fill the whole LOGFONTA; a null device is rejected by D3DXCreateFontIndirect.
HRESULT WINAPI D3DXCreateFont(IDirect3DDevice8* pDevice, HFONT hFont, ID3DXFont** ppFont) {
    if (!ppFont)
        return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    LOGFONTA description;
    if (!hFont || GetObjectA(hFont, sizeof(description), &description) != int(sizeof(description)))
        return D3DERR_INVALIDCALL;
    return D3DXCreateFontIndirect(pDevice, &description, ppFont);
}
