/*
 * Implements TextureStorage's lock, dirty-tracking and upload cycle. Locks hand out pointers into
 * the per-level CPU copy, and unlocks that may have written unite their rectangle into the level's
 * dirty rectangle. upload sends each dirty rectangle as BGRA bytes as they stand, or converted to
 * RGBA8, and may then let a managed texture's copy go. bits and lockRect read a released copy back
 * from OpenGL first, and from then on the copy is kept.
 */
#include "TextureStorage.h"

#include "Device.h"
#include "PixelFormat.h"

#include <algorithm>

namespace d3d8gl {
namespace {

// Zero width or height counts as empty, so {0,0,0,0} means nothing is dirty.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The union is the bounding box. For example, {0,0,4,4} with {8,8,10,10} gives {0,0,10,10}, so the
// untouched pixels between them are re-uploaded too.
void Unite(RECT& into, const RECT& r) {
    if (Empty(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// Formats whose bytes GL takes as they stand (BGRA in memory), so an upload
// needs no conversion; X8R8G8B8's unused byte is swizzled to opaque alpha.
bool DirectUpload(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

} // namespace

// Example: 256x64 halves 256 down to 2 in eight steps, giving 9 levels. A 1x1 texture gets 1.
UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

TextureStorage::TextureStorage(Device& device, bool cube, UINT width, UINT height, UINT levels,
                               DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_device(device), m_cube(cube), m_width(width), m_height(height),
      m_levels(levels ? std::min(levels, FullMipCount(width, height))
                      : FullMipCount(width, height)),
      m_usage(usage), m_format(format), m_pool(pool) {
    const PixelFormatInfo* info = FindPixelFormat(format);
    // An unknown format or a zero size creates no OpenGL texture. valid() is then false, m_data
    // stays empty and every lock fails.
    if (!info || width == 0 || height == 0) {
        return;
    }
    m_bytesPerPixel = info->bytesPerPixel;
    // A texture that is not a render target is stored as RGBA8, because upload sends only 8-bit
    // RGBA or BGRA data.
    const GLenum internal = renderTarget() ? info->renderTargetInternal : GL_RGBA8;
    if (internal == 0) {
        return;
    }
    m_device.makeCurrent();
    ClearGlErrors();
    glCreateTextures(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 1, &m_name);
    glTextureStorage2D(m_name, static_cast<GLsizei>(m_levels), internal,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // On failure the name is deleted and zeroed here, so the destructor neither untracks memory
    // nor deletes a name.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &m_name);
        m_name = 0;
        return;
    }
    if (!renderTarget() && m_format == D3DFMT_X8R8G8B8) {
        // The unused byte is uploaded as it stands and never read as alpha.
        glTextureParameteri(m_name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    // Render targets are cleared level by level to transparent black and get no CPU copy.
    if (renderTarget()) {
        const GLubyte black[4] = {0, 0, 0, 0};
        for (UINT l = 0; l < m_levels; ++l) {
            glClearTexImage(m_name, static_cast<GLint>(l), GL_RGBA, GL_UNSIGNED_BYTE, black);
        }
    } else {
        m_data.resize(faceCount() * m_levels);
        for (UINT f = 0; f < faceCount(); ++f) {
            for (UINT l = 0; l < m_levels; ++l) {
                Level& lv = *level(f, l);
                // Every level starts zeroed and wholly dirty, so the first upload sends it.
                // Example: level 2 of a 256x64 texture at 4 bytes is 64x16, with a pitch of 256
                // and 4096 bytes.
                lv.bytes.assign(size_t(pitch(l)) * levelHeight(l), 0);
                lv.dirty = RECT{0, 0, LONG(levelWidth(l)), LONG(levelHeight(l))};
            }
        }
        m_anyDirty = true;
    }
    // The tracked size uses the Direct3D bytes per pixel, not the size of the OpenGL internal
    // format.
    m_device.trackTextureMemory(static_cast<int64_t>(memoryBytes()));
}

TextureStorage::~TextureStorage() {
    if (m_name) {
        m_device.trackTextureMemory(-static_cast<int64_t>(memoryBytes()));
        m_device.deleteGlTexture(m_name);
    }
}

size_t TextureStorage::memoryBytes() const {
    size_t total = 0;
    for (UINT l = 0; l < m_levels; ++l) {
        // Example: a 4x4 texture at 4 bytes has levels 4x4, 2x2 and 1x1, which is 64+16+4=84 bytes
        // per face, or 504 for a cube.
        total += size_t(levelWidth(l)) * levelHeight(l) * m_bytesPerPixel;
    }
    return total * faceCount();
}

UINT TextureStorage::levelWidth(UINT level) const {
    // The clamp keeps deep levels at 1: a width of 256 at level 9 shifts to 0 and becomes 1.
    return std::max(1u, m_width >> level);
}
UINT TextureStorage::levelHeight(UINT level) const {
    return std::max(1u, m_height >> level);
}
UINT TextureStorage::pitch(UINT level) const {
    return levelWidth(level) * m_bytesPerPixel;
}

D3DSURFACE_DESC TextureStorage::levelDesc(UINT level) const {
    D3DSURFACE_DESC desc{};
    desc.Format = m_format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = m_usage;
    desc.Pool = m_pool;
    desc.Size = pitch(level) * levelHeight(level);
    desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    desc.Width = levelWidth(level);
    desc.Height = levelHeight(level);
    return desc;
}

TextureStorage::Level* TextureStorage::level(UINT face, UINT level) {
    // Null for out-of-range indices, and for render targets or failed storage, whose m_data is
    // empty.
    if (face >= faceCount() || level >= m_levels || m_data.empty()) {
        return nullptr;
    }
    return &m_data[face * m_levels + level];
}

uint8_t* TextureStorage::bits(UINT face, UINT l) {
    Level* lv = level(face, l);
    if (lv && m_released) {
        restoreCopy();
    }
    return lv ? lv->bytes.data() : nullptr;
}

HRESULT TextureStorage::lockRect(UINT face, UINT l, D3DLOCKED_RECT* locked, const RECT* rect,
                                 DWORD flags) {
    Level* lv = level(face, l);
    if (!locked || !lv || lv->locked) {
        return D3DERR_INVALIDCALL;
    }
    // Reading back also sets m_keepCopy, so a texture locked after its copy was let go keeps the
    // copy from then on.
    if (m_released) {
        restoreCopy();
    }
    const RECT whole{0, 0, LONG(levelWidth(l)), LONG(levelHeight(l))};
    const RECT r = rect ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom ||
        r.left >= r.right || r.top >= r.bottom) {
        return D3DERR_INVALIDCALL;
    }
    // Each face and level holds at most one lock at a time.
    lv->locked = true;
    lv->lockWrites = !(flags & D3DLOCK_READONLY);
    lv->lockRect = r;
    locked->Pitch = static_cast<INT>(pitch(l));
    // The pointer is at the rectangle's top-left inside the full level, so the pitch is a full
    // level row.
    locked->pBits = lv->bytes.data() + size_t(r.top) * pitch(l) + size_t(r.left) * m_bytesPerPixel;
    return D3D_OK;
}

HRESULT TextureStorage::unlockRect(UINT face, UINT l) {
    Level* lv = level(face, l);
    if (!lv || !lv->locked) {
        return D3DERR_INVALIDCALL;
    }
    lv->locked = false;
    // A read-only unlock marks nothing dirty.
    if (lv->lockWrites) {
        markDirty(face, l, lv->lockRect);
    }
    return D3D_OK;
}

void TextureStorage::markDirty(UINT face, UINT l, const RECT& rect) {
    if (Level* lv = level(face, l)) {
        Unite(lv->dirty, rect);
        m_anyDirty = true;
    }
}

void TextureStorage::upload() {
    // m_anyDirty lets a texture sampled with no changes skip the scan of its levels.
    if (!m_anyDirty) {
        return;
    }
    m_anyDirty = false;
    std::vector<uint8_t> rgba;
    for (UINT f = 0; f < faceCount(); ++f) {
        for (UINT l = 0; l < m_levels; ++l) {
            Level& lv = *level(f, l);
            if (Empty(lv.dirty)) {
                continue;
            }
            const UINT w = UINT(lv.dirty.right - lv.dirty.left);
            const UINT h = UINT(lv.dirty.bottom - lv.dirty.top);
            const uint8_t* first = lv.bytes.data() + size_t(lv.dirty.top) * pitch(l) +
                                   size_t(lv.dirty.left) * m_bytesPerPixel;
            GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
            const void* pixels = first;
            if (DirectUpload(m_format)) {
                // The bytes are GL's BGRA as they stand; rows keep their pitch.
                format = GL_BGRA;
                type = GL_UNSIGNED_INT_8_8_8_8_REV;
                // ROW_LENGTH is the level width, so the sub-rectangle's rows are read from
                // full-width rows. For example, at level width 64 and 4 bytes, rows lie 256 bytes
                // apart whatever the dirty width.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch(l) / m_bytesPerPixel));
            } else {
                // Other formats are decoded row by row into tightly packed RGBA8 of w*4 bytes per
                // row.
                rgba.resize(size_t(w) * h * 4);
                for (UINT y = 0; y < h; ++y) {
                    DecodePixels(m_format, first + size_t(y) * pitch(l),
                                 rgba.data() + size_t(y) * w * 4, w);
                }
                pixels = rgba.data();
            }
            if (m_cube) {
                glTextureSubImage3D(m_name, GLint(l), lv.dirty.left, lv.dirty.top, GLint(f),
                                    GLsizei(w), GLsizei(h), 1, format, type, pixels);
            } else {
                glTextureSubImage2D(m_name, GLint(l), lv.dirty.left, lv.dirty.top, GLsizei(w),
                                    GLsizei(h), format, type, pixels);
            }
            // The reset keeps the row length from applying to later unpacks of tight data.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            lv.dirty = RECT{0, 0, 0, 0};
        }
    }
    // Once everything is uploaded, a managed texture may drop its copy.
    releaseCopy();
}

void TextureStorage::releaseCopy() {
    // The copy goes only for managed textures that hold it, have not kept it or already released
    // it, have nothing dirty and have no level locked.
    if (m_pool != D3DPOOL_MANAGED || m_data.empty() || m_keepCopy || m_released || m_anyDirty) {
        return;
    }
    for (const Level& lv : m_data) {
        if (lv.locked) {
            return;
        }
    }
    for (Level& lv : m_data) {
        // Swapping with an empty vector frees the capacity, which clear() would keep.
        std::vector<uint8_t>().swap(lv.bytes);
    }
    m_released = true;
}

void TextureStorage::restoreCopy() {
    // Callers reach this from lock paths, so the context is made current here. Each face and level
    // is read as RGBA8 and encoded back into the Direct3D format.
    m_device.makeCurrent();
    std::vector<uint8_t> rgba;
    for (UINT f = 0; f < faceCount(); ++f) {
        for (UINT l = 0; l < m_levels; ++l) {
            Level& lv = *level(f, l);
            const UINT w = levelWidth(l), h = levelHeight(l);
            rgba.resize(size_t(w) * h * 4);
            glGetTextureSubImage(m_name, GLint(l), 0, 0, GLint(f), GLsizei(w), GLsizei(h), 1,
                                 GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
            lv.bytes.assign(size_t(pitch(l)) * h, 0);
            for (UINT y = 0; y < h; ++y) {
                EncodePixels(m_format, rgba.data() + size_t(y) * w * 4,
                             lv.bytes.data() + size_t(y) * pitch(l), w);
            }
        }
    }
    m_released = false;
    // After one read-back, releaseCopy never lets the copy go again.
    m_keepCopy = true;
}

} // namespace d3d8gl
