// The methods of the device that create resources.
#include "Device.h"

#include "CubeTexture.h"
#include "Fvf.h"
#include "PixelFormat.h"
#include "Surface.h"
#include "Texture.h"

namespace d3d8gl {
namespace {

// Hands a created object to the caller, or drops it when OpenGL refused it.
template <typename Object, typename Interface> HRESULT Deliver(Object* object, Interface** out) {
    // The object is built first and asked afterwards whether its OpenGL storage exists; on refusal
    // the creating reference is released and the caller gets D3DERR_OUTOFVIDEOMEMORY, with *out
    // left as the caller set it (each caller below sets it to nullptr first).
    if (!object->valid()) {
        object->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = object;
    return D3D_OK;
}

// A format passes only when the pixel-format table knows it. A render-target use also needs a
// render-target internal format and the default pool, while any other use needs the table to mark
// the format as a texture format. For example, a render-target request in D3DPOOL_MANAGED fails
// even for a format that can be rendered to.
bool TextureFormatUsable(D3DFORMAT format, DWORD usage, D3DPOOL pool) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    if (!info) {
        return false;
    }
    if (usage & D3DUSAGE_RENDERTARGET) {
        return info->renderTargetInternal != 0 && pool == D3DPOOL_DEFAULT;
    }
    return info->texture;
}

} // namespace

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DTexture8** ppTexture) {
    // Bad arguments are all refused before anything is allocated, so *ppTexture is left untouched
    // on these failures.
    if (!ppTexture || Width == 0 || Height == 0 || Width > m_caps.MaxTextureWidth ||
        Height > m_caps.MaxTextureHeight || !TextureFormatUsable(Format, Usage, Pool) ||
        (Usage & D3DUSAGE_DEPTHSTENCIL)) {
        return D3DERR_INVALIDCALL;
    }
    if ((Usage & D3DUSAGE_RENDERTARGET) && Levels != 1) {
        // For example, Levels 0 and Levels 5 with D3DUSAGE_RENDERTARGET both become 1.
        Levels = 1; // render targets have one level, as on the cards of the time
    }
    *ppTexture = nullptr;
    // Deliver turns an OpenGL refusal into D3DERR_OUTOFVIDEOMEMORY and leaves *ppTexture null.
    return Deliver(new Texture(this, Width, Height, Levels, Usage, Format, Pool), ppTexture);
}

HRESULT Device::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                  D3DPOOL Pool, IDirect3DCubeTexture8** ppCubeTexture) {
    // Cube textures are refused outright when the caps lack D3DPTEXTURECAPS_CUBEMAP; the edge
    // length is checked only against MaxTextureWidth.
    if (!ppCubeTexture || !(m_caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) || EdgeLength == 0 ||
        EdgeLength > m_caps.MaxTextureWidth || !TextureFormatUsable(Format, Usage, Pool) ||
        (Usage & D3DUSAGE_DEPTHSTENCIL)) {
        return D3DERR_INVALIDCALL;
    }
    if ((Usage & D3DUSAGE_RENDERTARGET) && Levels != 1) {
        Levels = 1;
    }
    *ppCubeTexture = nullptr;
    return Deliver(new CubeTexture(this, EdgeLength, Levels, Usage, Format, Pool), ppCubeTexture);
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer8** ppVertexBuffer) {
    // With an FVF given, the buffer must hold at least one vertex of that layout; with FVF 0 any
    // nonzero length passes.
    if (!ppVertexBuffer || Length == 0 || (FVF && Length < FvfVertexSize(FVF))) {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    // Buffers report failure through storage().valid() rather than valid(), so they do their own
    // check instead of going through Deliver.
    auto* buffer =
        new VertexBuffer(this, D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, Usage,
                                                    Pool, Length, FVF});
    if (!buffer->storage().valid()) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppVertexBuffer = buffer;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer8** ppIndexBuffer) {
    // Only 16- and 32-bit index formats pass; the length is not checked against the index size.
    if (!ppIndexBuffer || Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexBuffer = nullptr;
    auto* buffer = new IndexBuffer(
        this, D3DINDEXBUFFER_DESC{Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length});
    if (!buffer->storage().valid()) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppIndexBuffer = buffer;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                   D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                                   IDirect3DSurface8** ppSurface) {
    const PixelFormatInfo* info = FindPixelFormat(Format);
    // Any multisample type other than D3DMULTISAMPLE_NONE fails, as does a format without a
    // render-target internal format.
    if (!ppSurface || Width == 0 || Height == 0 || !info || !info->renderTargetInternal ||
        MultiSample != D3DMULTISAMPLE_NONE) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurface = nullptr;
    return Deliver(new Surface(this, false, Surface::Kind::Color, Format, Width, Height, Lockable),
                   ppSurface);
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                          D3DMULTISAMPLE_TYPE MultiSample,
                                          IDirect3DSurface8** ppSurface) {
    // A format that DepthInternalFormat maps to 0 is the rejection test for depth surfaces.
    if (!ppSurface || Width == 0 || Height == 0 || DepthInternalFormat(Format) == 0 ||
        MultiSample != D3DMULTISAMPLE_NONE) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurface = nullptr;
    // The last argument is the same false that CreateRenderTarget passes for a non-lockable
    // target.
    return Deliver(new Surface(this, false, Surface::Kind::Depth, Format, Width, Height, false),
                   ppSurface);
}

HRESULT Device::CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                   IDirect3DSurface8** ppSurface) {
    // Image surfaces need only a known format, not a texture or render-target one, and are created
    // with true in the lockable position.
    if (!ppSurface || Width == 0 || Height == 0 || !FindPixelFormat(Format)) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurface = nullptr;
    return Deliver(new Surface(this, false, Surface::Kind::Image, Format, Width, Height, true),
                   ppSurface);
}

} // namespace d3d8gl
