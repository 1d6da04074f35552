// One GDI font at one height: metrics, advances and 8-bit glyph coverage from
// GetGlyphOutline, in the shape the D3DX font draws from.
#include "platform/d3dx8/font/FontFace.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace d3dx {

// The destructor puts the displaced object back before deleting the font, since GDI must not
// delete a font still selected into a DC.
struct FontFace::Handles {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
    ~Handles() {
        if (dc && previous)
            SelectObject(dc, previous);
        if (font)
            DeleteObject(font);
        if (dc)
            DeleteDC(dc);
    }
};

namespace {

// MAT2 entries are FIXED values {fract, value}, so {0, 1} is 1.0 on the diagonal, giving an
// unscaled, unrotated outline.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

} // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, LONG height) {
    // path is "face name;weight;italic" (see GdiFontFile.cpp).
    const size_t first = path.find(';');
    // Both separators are required: "Arial;700;1" gives face "Arial", weight 700 and italic, while
    // "Arial;700" gives no face.
    const size_t second = first == std::string::npos ? first : path.find(';', first + 1);
    if (second == std::string::npos)
        return nullptr;
    const std::string faceName = path.substr(0, first);
    // atoi yields 0 for text that is not a number.
    const int weight = std::atoi(path.c_str() + first + 1);
    const bool italic = std::atoi(path.c_str() + second + 1) != 0;

    auto handles = std::make_unique<Handles>();
    handles->dc = CreateCompatibleDC(nullptr);
    // A height of 0 becomes 16, and an empty face name passes null so the mapper chooses by pitch
    // and family alone.
    handles->font = CreateFontA(height == 0 ? 16 : height, 0, 0, 0, weight, italic, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                faceName.empty() ? nullptr : faceName.c_str());
    // Early returns let the Handles destructor release whatever was already created.
    if (!handles->dc || !handles->font)
        return nullptr;
    handles->previous = SelectObject(handles->dc, handles->font);
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(handles->dc, &metrics))
        return nullptr;
    std::unique_ptr<FontFace> face(new FontFace(std::move(handles)));
    face->ascent_ = int(metrics.tmAscent);
    face->descent_ = int(metrics.tmDescent);
    return face;
}

FontFace::FontFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

FontFace::~FontFace() = default;

// Each code point's advance is cached, failures as 0, so GDI is asked at most once per code; codes
// above 0xFFFF cannot go through the UTF-16 call.
int FontFace::advance(char32_t code) {
    const auto it = advances_.find(code);
    if (it != advances_.end())
        return it->second;
    GLYPHMETRICS metrics{};
    int pixels = 0;
    if (code <= 0xFFFF && GetGlyphOutlineW(handles_->dc, UINT(code), GGO_METRICS, &metrics, 0,
                                           nullptr, &kIdentity) != GDI_ERROR)
        pixels = metrics.gmCellIncX;
    advances_.emplace(code, pixels);
    return pixels;
}

GlyphBitmap FontFace::render(char32_t code) {
    GlyphBitmap glyph;
    if (code > 0xFFFF)
        return glyph;
    GLYPHMETRICS metrics{};
    // The first call passes no buffer and returns the size needed; a blank glyph such as a space
    // returns 0 but still carries an advance.
    const DWORD size = GetGlyphOutlineW(handles_->dc, UINT(code), GGO_GRAY8_BITMAP, &metrics, 0,
                                        nullptr, &kIdentity);
    if (size == GDI_ERROR)
        return glyph;
    glyph.advance = metrics.gmCellIncX;
    if (size == 0 || metrics.gmBlackBoxX == 0 || metrics.gmBlackBoxY == 0)
        return glyph;
    std::vector<BYTE> levels(size);
    if (GetGlyphOutlineW(handles_->dc, UINT(code), GGO_GRAY8_BITMAP, &metrics, size,
                         levels.data(), &kIdentity) == GDI_ERROR)
        return glyph;
    // Rows are padded to four bytes; coverage runs from 0 to 64.
    const int pitch = int((metrics.gmBlackBoxX + 3) & ~3u);
    glyph.width = int(metrics.gmBlackBoxX);
    glyph.height = int(metrics.gmBlackBoxY);
    glyph.left = metrics.gmptGlyphOrigin.x;
    glyph.top = metrics.gmptGlyphOrigin.y;
    // Source rows use the padded pitch and destination rows the width (width 5 gives pitch 8);
    // levels 0..64 scale to 0..255, e.g. 32 → 32*255/64 = 127.
    glyph.coverage.resize(size_t(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * glyph.width + x] =
                BYTE(std::min(64, int(levels[size_t(y) * pitch + x])) * 255 / 64);
    return glyph;
}

} // namespace d3dx
