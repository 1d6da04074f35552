// The texels of a 2D or cube texture: one OpenGL texture and, unless it is a
// render target, a CPU copy of every level in its Direct3D layout. Locks write
// the copy; the changed rectangles are converted and uploaded when the texture
// is next sampled. A managed texture lets its copy go after the upload and
// reads it back from OpenGL if it is locked again; from then on it keeps it. A texture has the levels it was created with and no
// others: as on Direct3D 8 the device generates no mipmaps (D3DX fills the
// levels of multi-level textures), so a one-level texture samples level 0
// whatever D3DTSS_MIPFILTER says.
#pragma once

#include "GlApi.h"

#include <d3d8types.h>

#include <cstdint>
#include <vector>

namespace d3d8gl {

class Device;

class TextureStorage {
public:
    // levels 0 means the full chain down to 1x1. valid() is false when OpenGL
    // refused the storage.
    TextureStorage(Device& device, bool cube, UINT width, UINT height, UINT levels, DWORD usage,
                   D3DFORMAT format, D3DPOOL pool);
    ~TextureStorage();
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;

    bool valid() const { return m_name != 0; }
    bool cube() const { return m_cube; }
    bool renderTarget() const { return m_usage & D3DUSAGE_RENDERTARGET; }
    UINT faceCount() const { return m_cube ? 6 : 1; }
    UINT levelCount() const { return m_levels; }
    D3DFORMAT format() const { return m_format; }
    GLuint glName() const { return m_name; }
    UINT levelWidth(UINT level) const;
    UINT levelHeight(UINT level) const;
    D3DSURFACE_DESC levelDesc(UINT level) const;

    HRESULT lockRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT unlockRect(UINT face, UINT level);

    // Direct access to a level's CPU copy (null for render targets), read
    // back first if it was let go.
    uint8_t* bits(UINT face, UINT level);
    // Whether the CPU copy is held now.
    bool holdsCopy() const { return !m_data.empty() && !m_released; }
    UINT pitch(UINT level) const;
    void markDirty(UINT face, UINT level, const RECT& rect);

    // Uploads what changed since the last upload; the device's context must be current.
    void upload();

private:
    struct Level {
        std::vector<uint8_t> bytes;
        RECT dirty{0, 0, 0, 0};
        bool locked = false;
        bool lockWrites = false;
        RECT lockRect{0, 0, 0, 0};
    };
    Level* level(UINT face, UINT level);
    size_t memoryBytes() const;
    // Lets the CPU copy go when nothing can need it before the next lock.
    void releaseCopy();
    // Reads every level back from OpenGL into a fresh CPU copy.
    void restoreCopy();

    Device& m_device;
    bool m_cube;
    UINT m_width, m_height, m_levels;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    UINT m_bytesPerPixel = 0;
    GLuint m_name = 0;
    std::vector<Level> m_data; // face-major: face * levels + level
    bool m_anyDirty = false;
    bool m_released = false; // the CPU copy was let go after an upload
    bool m_keepCopy = false; // locked after an upload once: keep the copy
};

// Number of levels of a full mip chain for the given size.
UINT FullMipCount(UINT width, UINT height);

} // namespace d3d8gl
