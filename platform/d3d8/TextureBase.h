// What 2D and cube textures share: their storage, their level surfaces and
// their reference count.
#pragma once

#include "DeviceChild.h"
#include "TextureStorage.h"

#include <d3d8.h>

#include <memory>
#include <vector>

namespace d3d8gl {

class Surface;

class TextureBase : public DeviceChild {
public:
    TextureStorage& storage() { return *m_storage; }
    bool valid() const { return m_storage->valid(); }
    // The surface of a face's level (created on first use), or nullptr.
    Surface* levelSurface(UINT face, UINT level);
    // This texture as the COM interface the application holds.
    virtual IDirect3DBaseTexture8* asBaseTexture() = 0;

    // IDirect3DResource8 / IDirect3DBaseTexture8 behaviour both kinds share.
    DWORD exchangePriority(DWORD priority);
    DWORD exchangeLod(DWORD lod);
    void preload();
    HRESULT describeLevel(UINT level, D3DSURFACE_DESC* desc);

protected:
    TextureBase(Device* device, bool cube, UINT width, UINT height, UINT levels, DWORD usage,
                D3DFORMAT format, D3DPOOL pool);
    ~TextureBase() override;

    DWORD m_priority = 0;
    DWORD m_lod = 0;

private:
    std::unique_ptr<TextureStorage> m_storage;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

} // namespace d3d8gl
