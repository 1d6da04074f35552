// IDirect3DTexture8.
#pragma once

#include "TextureBase.h"

namespace d3d8gl {

// A 2D texture whose COM methods forward to TextureBase; Texture.cpp passes false for cube.
class Texture final : public IDirect3DTexture8, public TextureBase {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);
    IDirect3DBaseTexture8* asBaseTexture() override { return this; }

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    // AddRef and Release use the count held through DeviceChild, the same count that level
    // surfaces forward to.
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override { return deviceInterface(ppDevice); }
    DWORD SetPriority(DWORD PriorityNew) override { return exchangePriority(PriorityNew); }
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override { preload(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // Returns the previous LOD. exchangeLod clamps the new value to the last level and ignores it
    // for one-level textures.
    DWORD SetLOD(DWORD LODNew) override { return exchangeLod(LODNew); }
    DWORD GetLOD() override { return m_lod; }
    // This may be fewer levels than were requested, because the storage clamps the count to the
    // full chain.
    DWORD GetLevelCount() override { return storage().levelCount(); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override {
        return describeLevel(Level, pDesc);
    }
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                     DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT AddDirtyRect(const RECT* pDirtyRect) override;
};

} // namespace d3d8gl
