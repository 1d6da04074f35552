/*
 * Implements the cube-texture interface over TextureBase by passing the face as the first index to
 * the shared level lookup and to the storage's rectangle locks.
 */
#include "CubeTexture.h"

#include "ComInterface.h"
#include "Device.h"
#include "Surface.h"

namespace d3d8gl {

CubeTexture::CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
    : TextureBase(device, true, edge, edge, levels, usage, format, pool) {}

HRESULT CubeTexture::QueryInterface(REFIID riid, void** ppvObj) {
    return QueryFor(this, riid, ppvObj,
                    {IID_IDirect3DCubeTexture8, IID_IDirect3DBaseTexture8, IID_IDirect3DResource8});
}

// The returned surface carries an added reference for the caller. An unknown face or level yields
// no surface and D3DERR_INVALIDCALL.
HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                                       IDirect3DSurface8** ppCubeMapSurface) {
    if (!ppCubeMapSurface) {
        return D3DERR_INVALIDCALL;
    }
    Surface* surface = levelSurface(UINT(FaceType), Level);
    if (!surface) {
        return D3DERR_INVALIDCALL;
    }
    surface->AddRef();
    *ppCubeMapSurface = surface;
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                              const RECT* pRect, DWORD Flags) {
    return storage().lockRect(UINT(FaceType), Level, pLockedRect, pRect, Flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
    return storage().unlockRect(UINT(FaceType), Level);
}

// Dirty regions are not tracked, so any rectangle is accepted and ignored.
HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) {
    return D3D_OK;
}

} // namespace d3d8gl
