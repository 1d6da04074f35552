/*
 * Implements IDirect3DTexture8 on top of TextureBase, using face 0 of the storage for every level.
 * Locks go straight to TextureStorage, and GetSurfaceLevel hands out the level surface with a
 * reference added.
 */
#include "Texture.h"

#include "ComInterface.h"
#include "Device.h"
#include "Surface.h"

namespace d3d8gl {

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                 D3DFORMAT format, D3DPOOL pool)
    : TextureBase(device, false, width, height, levels, usage, format, pool) {}

HRESULT Texture::QueryInterface(REFIID riid, void** ppvObj) {
    return QueryFor(this, riid, ppvObj,
                    {IID_IDirect3DTexture8, IID_IDirect3DBaseTexture8, IID_IDirect3DResource8});
}

HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) {
    if (!ppSurfaceLevel) {
        return D3DERR_INVALIDCALL;
    }
    // An out-of-range level yields nullptr and so D3DERR_INVALIDCALL.
    Surface* surface = levelSurface(0, Level);
    if (!surface) {
        return D3DERR_INVALIDCALL;
    }
    // This reference goes to the texture's count, which level surfaces share.
    surface->AddRef();
    *ppSurfaceLevel = surface;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    return storage().lockRect(0, Level, pLockedRect, pRect, Flags);
}

HRESULT Texture::UnlockRect(UINT Level) {
    return storage().unlockRect(0, Level);
}

// Records nothing; uploads rely on the rectangles that unlocks mark dirty.
HRESULT Texture::AddDirtyRect(const RECT*) {
    return D3D_OK;
}

} // namespace d3d8gl
