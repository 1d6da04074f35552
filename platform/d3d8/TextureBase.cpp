/*
 * Holds what 2D and cube textures share: the TextureStorage that owns the texels, one Surface per
 * face and level stored face-major and made on first use, and the priority and LOD values. The
 * surfaces point back at this texture, so the destructor destroys them before the storage they
 * read from.
 */
#include "TextureBase.h"

#include "Device.h"
#include "Surface.h"

namespace d3d8gl {

TextureBase::TextureBase(Device* device, bool cube, UINT width, UINT height, UINT levels,
                         DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, Ownership::Application),
      m_storage(std::make_unique<TextureStorage>(*device, cube, width, height, levels, usage,
                                                 format, pool)) {
    // Slots start empty. For example, a cube with 9 levels gets 6*9=54 slots.
    m_surfaces.resize(m_storage->faceCount() * m_storage->levelCount());
}

TextureBase::~TextureBase() {
    m_surfaces.clear(); // each surface drops the framebuffers that use it
    m_storage.reset();
}

Surface* TextureBase::levelSurface(UINT face, UINT level) {
    if (face >= m_storage->faceCount() || level >= m_storage->levelCount()) {
        return nullptr;
    }
    // Face-major index: face 2, level 1 of 9 levels is slot 2*9+1=19.
    std::unique_ptr<Surface>& slot = m_surfaces[face * m_storage->levelCount() + level];
    if (!slot) {
        slot = std::make_unique<Surface>(owner(), this, face, level);
    }
    return slot.get();
}

DWORD TextureBase::exchangePriority(DWORD priority) {
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

DWORD TextureBase::exchangeLod(DWORD lod) {
    const DWORD old = m_lod;
    // A one-level texture keeps LOD 0. With 9 levels, a requested LOD of 20 becomes 8.
    if (m_storage->levelCount() > 1) {
        m_lod = lod < m_storage->levelCount() ? lod : m_storage->levelCount() - 1;
    }
    return old;
}

HRESULT TextureBase::describeLevel(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= m_storage->levelCount()) {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_storage->levelDesc(level);
    return D3D_OK;
}

void TextureBase::preload() {
    owner()->makeCurrent();
    m_storage->upload();
}

} // namespace d3d8gl
