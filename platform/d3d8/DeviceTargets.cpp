// Render targets, clears and copies between surfaces.
#include "Device.h"

#include "PixelFormat.h"
#include "Surface.h"
#include "TextureBase.h"
#include "UniformBlocks.h"

#include <algorithm>
#include <vector>

namespace d3d8gl {
namespace {

// A rectangle fits when it is non-empty, starts at or after 0 and ends at or before the surface
// size, with right and bottom exclusive. For example, {0,0,64,64} fits a 64x64 surface and
// {0,0,65,64} does not.
bool Inside(const RECT& r, const Surface& s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           UINT(r.right) <= s.width() && UINT(r.bottom) <= s.height();
}

void CopyRect(Surface& src, const RECT& from, Surface& dst, const RECT& to) {
    // The format lookup is not checked here, so callers must reject unknown formats first. For
    // example, a 16x8 rectangle at 4 bytes per pixel uses pitch 64 and a 512-byte buffer, and the
    // destination rectangle must have the same size.
    const UINT bpp = FindPixelFormat(src.desc().Format)->bytesPerPixel;
    const UINT pitch = UINT(from.right - from.left) * bpp;
    std::vector<uint8_t> bytes(size_t(pitch) * UINT(from.bottom - from.top));
    src.readRect(from, bytes.data(), pitch);
    dst.writeRect(to, bytes.data(), pitch);
}

} // namespace

HRESULT Device::SetRenderTarget(IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil) {
    // A null render target keeps the current one, while a null depth surface removes depth;
    // surfaces from other implementations fail the cast.
    Surface* color = pRenderTarget ? dynamic_cast<Surface*>(pRenderTarget) : m_renderTarget;
    Surface* depth = pNewZStencil ? dynamic_cast<Surface*>(pNewZStencil) : nullptr;
    // A depth surface must be at least as large as the color target in both directions.
    if (!color || !color->renderable() || (pNewZStencil && !depth) ||
        (depth && (depth->kind() != Surface::Kind::Depth || depth->width() < color->width() ||
                   depth->height() < color->height()))) {
        return D3DERR_INVALIDCALL;
    }
    makeCurrent();
    // The framebuffer for the pair is fetched with the device context current; if it fails, the
    // old targets stay in use.
    if (!m_framebuffers.get(color, depth)) {
        return D3DERR_INVALIDCALL;
    }
    useTargets(color, depth);
    // A new render target gets a viewport covering all of it.
    m_state.viewport = D3DVIEWPORT8{0, 0, color->width(), color->height(), 0.0f, 1.0f};
    m_dirty |= kDirtyViewport | kDirtyTransforms;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** ppRenderTarget) {
    if (!ppRenderTarget || !m_renderTarget) {
        return D3DERR_INVALIDCALL;
    }
    // The caller receives an added reference and must release it.
    m_renderTarget->AddRef();
    *ppRenderTarget = m_renderTarget;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) {
    if (!ppZStencilSurface) {
        return D3DERR_INVALIDCALL;
    }
    *ppZStencilSurface = m_depthStencil;
    // With no depth surface, *ppZStencilSurface is set to null and D3DERR_NOTFOUND is returned.
    if (!m_depthStencil) {
        return D3DERR_NOTFOUND;
    }
    m_depthStencil->AddRef();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                      DWORD) {
    // Stencil clears are refused, as is a depth clear with no depth surface.
    if ((Count && !pRects) || (Flags & D3DCLEAR_STENCIL) ||
        ((Flags & D3DCLEAR_ZBUFFER) && !m_depthStencil) || !m_framebuffer) {
        return D3DERR_INVALIDCALL;
    }
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if (Flags & D3DCLEAR_ZBUFFER)
        mask |= GL_DEPTH_BUFFER_BIT;
    // Flags naming neither target nor depth succeed with nothing done.
    if (!mask) {
        return D3D_OK;
    }
    makeCurrent();
    m_gl.bindDrawFramebuffer(m_framebuffer);
    // Clears write every channel and the depth whatever the write masks say.
    m_gl.setColorMask(true, true, true, true);
    m_gl.setDepth(false, true, GL_ALWAYS);
    float color[4];
    ColorToFloats(Color, color);
    glClearColor(color[0], color[1], color[2], color[3]);
    // Example: Z 1.5 clears depth to 1.
    glClearDepth(std::clamp(Z, 0.0f, 1.0f));
    const D3DVIEWPORT8& v = m_state.viewport;
    const LONG vx2 = LONG(v.X + v.Width), vy2 = LONG(v.Y + v.Height);
    const D3DRECT whole{LONG(v.X), LONG(v.Y), vx2, vy2};
    // Count 0 clears the whole viewport. Each rectangle is clipped to the viewport and empty ones
    // are skipped: with viewport 0,0,640,480 a rectangle from x -10 to 100 clears x 0 to 100.
    const DWORD rects = Count ? Count : 1;
    for (DWORD i = 0; i < rects; ++i) {
        const D3DRECT& r = Count ? pRects[i] : whole;
        const LONG x1 = std::max(r.x1, LONG(v.X)), y1 = std::max(r.y1, LONG(v.Y));
        const LONG x2 = std::min(r.x2, vx2), y2 = std::min(r.y2, vy2);
        if (x2 <= x1 || y2 <= y1) {
            continue;
        }
        m_gl.setScissor(true, x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    // The clear overwrote the color mask and depth state, so both are marked for the next draw to
    // restore the application's values.
    m_dirty |= kDirtyColorMask | kDirtyDepth;
    return D3D_OK;
}

HRESULT Device::CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray,
                          UINT cRects, IDirect3DSurface8* pDestinationSurface,
                          const POINT* pDestPointsArray) {
    auto* src = dynamic_cast<Surface*>(pSourceSurface);
    auto* dst = dynamic_cast<Surface*>(pDestinationSurface);
    // The surfaces must be distinct, share a known format and be not depth surfaces.
    if (!src || !dst || src == dst || src->desc().Format != dst->desc().Format ||
        src->kind() == Surface::Kind::Depth || dst->kind() == Surface::Kind::Depth ||
        !FindPixelFormat(src->desc().Format)) {
        return D3DERR_INVALIDCALL;
    }
    const RECT whole{0, 0, LONG(src->width()), LONG(src->height())};
    // Without a rectangle array, or with cRects 0, the whole source is copied once; without
    // destination points, each rectangle lands at its own position in the destination.
    const UINT count = (pSourceRectsArray && cRects) ? cRects : 1;
    // Check every rectangle before copying any.
    std::vector<std::pair<RECT, RECT>> copies;
    for (UINT i = 0; i < count; ++i) {
        const RECT from = pSourceRectsArray && cRects ? pSourceRectsArray[i] : whole;
        const POINT at = pDestPointsArray ? pDestPointsArray[i] : POINT{from.left, from.top};
        const RECT to{at.x, at.y, at.x + (from.right - from.left), at.y + (from.bottom - from.top)};
        if (!Inside(from, *src) || !Inside(to, *dst)) {
            return D3DERR_INVALIDCALL;
        }
        copies.emplace_back(from, to);
    }
    // Copying starts only after every rectangle passed, so one bad rectangle leaves the
    // destination unchanged.
    for (const auto& [from, to] : copies) {
        CopyRect(*src, from, *dst, to);
    }
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture8* pSourceTexture,
                              IDirect3DBaseTexture8* pDestinationTexture) {
    auto* src = dynamic_cast<TextureBase*>(pSourceTexture);
    auto* dst = dynamic_cast<TextureBase*>(pDestinationTexture);
    if (!src || !dst || src == dst || src->storage().cube() != dst->storage().cube() ||
        src->storage().format() != dst->storage().format() ||
        src->storage().levelCount() < dst->storage().levelCount()) {
        return D3DERR_INVALIDCALL;
    }
    // Extra levels of the source are its largest ones.
    const UINT skip = src->storage().levelCount() - dst->storage().levelCount();
    if (src->storage().levelWidth(skip) != dst->storage().levelWidth(0) ||
        src->storage().levelHeight(skip) != dst->storage().levelHeight(0)) {
        return D3DERR_INVALIDCALL;
    }
    // Every face and level of the destination is overwritten from the matching source level.
    for (UINT face = 0; face < dst->storage().faceCount(); ++face) {
        for (UINT level = 0; level < dst->storage().levelCount(); ++level) {
            Surface* from = src->levelSurface(face, level + skip);
            Surface* to = dst->levelSurface(face, level);
            CopyRect(*from, RECT{0, 0, LONG(from->width()), LONG(from->height())}, *to,
                     RECT{0, 0, LONG(to->width()), LONG(to->height())});
        }
    }
    return D3D_OK;
}

} // namespace d3d8gl
