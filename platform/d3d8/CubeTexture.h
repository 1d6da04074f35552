// IDirect3DCubeTexture8: six square faces, laid out as Direct3D lays them
// (face 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z; row 0 of each face at the top).
#pragma once

#include "TextureBase.h"

namespace d3d8gl {

// The COM interface supplies the virtual methods, while TextureBase holds storage, references,
// priority and LOD. Each override below forwards to one of them.
class CubeTexture final : public IDirect3DCubeTexture8, public TextureBase {
public:
    // The single edge is passed as both width and height, so every face is square.
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool);
    // Lets shared texture code hand this object out as the base-texture interface.
    IDirect3DBaseTexture8* asBaseTexture() override { return this; }

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override { return deviceInterface(ppDevice); }
    // Setters go through TextureBase's exchange helpers; the getters read its m_priority and m_lod
    // fields directly.
    DWORD SetPriority(DWORD PriorityNew) override { return exchangePriority(PriorityNew); }
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override { preload(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD SetLOD(DWORD LODNew) override { return exchangeLod(LODNew); }
    DWORD GetLOD() override { return m_lod; }
    // Comes from the storage, so it reflects the levels actually created.
    DWORD GetLevelCount() override { return storage().levelCount(); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override {
        return describeLevel(Level, pDesc);
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                              IDirect3DSurface8** ppCubeMapSurface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                     const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES FaceType, const RECT* pDirtyRect) override;
};

} // namespace d3d8gl
