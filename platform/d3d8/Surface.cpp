/*
 * Implements IDirect3DSurface8 over four backings: a texture level that forwards locks and
 * reference counts to its container's TextureStorage, a colour target in its own OpenGL texture, a
 * depth surface in a renderbuffer, and an image surface held only in CPU memory. readRect and
 * writeRect are the shared copy path. They copy rows directly when CPU bytes exist. Otherwise they
 * go through the OpenGL colour texture, converting between RGBA8 and the surface's Direct3D
 * format. LockRect on a colour target reads the rectangle into m_cpu, and UnlockRect writes it
 * back unless the lock was read-only, so the two calls must come in pairs.
 */
#include "Surface.h"

#include "ComInterface.h"
#include "Device.h"
#include "PixelFormat.h"
#include "TextureBase.h"

#include <cstring>

namespace d3d8gl {

// A level surface allocates nothing and takes its description from the container's storage; its
// texels stay in the TextureStorage.
Surface::Surface(Device* device, TextureBase* container, UINT face, UINT level)
    : DeviceChild(device, Ownership::Device), m_kind(Kind::Level), m_container(container),
      m_face(face), m_level(level), m_desc(container->storage().levelDesc(level)) {}

Surface::Surface(Device* device, bool deviceOwned, Kind kind, D3DFORMAT format, UINT width,
                 UINT height, bool lockable)
    : DeviceChild(device, deviceOwned ? Ownership::Device : Ownership::Application), m_kind(kind),
      m_lockable(lockable) {
    m_desc.Format = format;
    m_desc.Type = D3DRTYPE_SURFACE;
    m_desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_desc.Width = width;
    m_desc.Height = height;
    // info is null for a format the table lacks; the Color and Image cases then allocate nothing
    // and leave Size 0, so valid() reports false.
    const PixelFormatInfo* info = FindPixelFormat(format);
    device->makeCurrent();
    // Clearing pending errors first means the single glGetError check after the switch sees only
    // errors from the creations below.
    ClearGlErrors();
    switch (kind) {
    case Kind::Color:
        m_desc.Usage = D3DUSAGE_RENDERTARGET;
        m_desc.Pool = D3DPOOL_DEFAULT;
        if (info && info->renderTargetInternal) {
            // For example, 640x480 at 4 bytes per pixel gives 1228800.
            m_desc.Size = width * height * info->bytesPerPixel;
            glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
            glTextureStorage2D(m_texture, 1, info->renderTargetInternal, GLsizei(width),
                               GLsizei(height));
            const GLubyte black[4] = {0, 0, 0, 0};
            // The new target is zeroed so it reads back as transparent black instead of undefined
            // contents.
            glClearTexImage(m_texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
        }
        break;
    case Kind::Depth:
        m_desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        m_desc.Pool = D3DPOOL_DEFAULT;
        m_desc.Size = width * height * DepthBytesPerPixel(format);
        // If DepthInternalFormat gives 0, no renderbuffer is made and valid() is false, though
        // m_desc still describes the surface.
        if (const unsigned internal = DepthInternalFormat(format); internal != 0) {
            glCreateRenderbuffers(1, &m_renderbuffer);
            glNamedRenderbufferStorage(m_renderbuffer, internal, GLsizei(width), GLsizei(height));
        }
        break;
    case Kind::Image:
        m_desc.Pool = D3DPOOL_SYSTEMMEM;
        if (info) {
            m_desc.Size = width * height * info->bytesPerPixel;
            // An image surface keeps all its texels here, zero-filled; LockRect hands out pointers
            // straight into this buffer.
            m_cpu.assign(m_desc.Size, 0);
        }
        break;
    case Kind::Level:
        break;
    }
    // On any OpenGL error both names are released through the device and zeroed, and valid()
    // checks exactly those names.
    if (glGetError() != GL_NO_ERROR) {
        if (m_texture)
            device->deleteGlTexture(m_texture);
        if (m_renderbuffer)
            device->deleteGlRenderbuffer(m_renderbuffer);
        m_texture = m_renderbuffer = 0;
    }
}

Surface::~Surface() {
    // The device forgets this surface before its OpenGL objects are deleted.
    owner()->forgetSurface(this);
    if (m_texture)
        owner()->deleteGlTexture(m_texture);
    if (m_renderbuffer)
        owner()->deleteGlRenderbuffer(m_renderbuffer);
}

// A level surface counts as valid here; every other kind is valid only if its backing was created.
bool Surface::valid() const {
    switch (m_kind) {
    case Kind::Level:
        return true;
    case Kind::Color:
        return m_texture != 0;
    case Kind::Depth:
        return m_renderbuffer != 0;
    case Kind::Image:
        return !m_cpu.empty();
    }
    return false;
}

// Null for a surface that is not part of a texture; the callers below reach storage() only for
// Kind::Level, where m_container is set.
TextureStorage* Surface::storage() const {
    return m_container ? &m_container->storage() : nullptr;
}

UINT Surface::bytesPerPixel() const {
    const PixelFormatInfo* info = FindPixelFormat(m_desc.Format);
    return info ? info->bytesPerPixel : 0;
}

// A texture level is renderable only when its texture was created with D3DUSAGE_RENDERTARGET, and
// its texels then exist only in OpenGL.
bool Surface::renderable() const {
    return m_kind == Kind::Color || (m_kind == Kind::Level && storage()->renderTarget());
}

GLuint Surface::colorTexture() const {
    if (m_kind == Kind::Color)
        return m_texture;
    if (m_kind == Kind::Level && storage()->renderTarget())
        return storage()->glName();
    return 0;
}

// For a cube texture level the layer is the face index 0 to 5; -1 marks a 2D attachment.
GLint Surface::colorLayer() const {
    return (m_kind == Kind::Level && storage()->cube()) ? GLint(m_face) : -1;
}

void Surface::readRect(const RECT& r, uint8_t* dst, UINT dstPitch) {
    // The rectangle must already lie inside the surface. Example: {2,1,6,3} on a 16-wide surface
    // at 4 bytes per pixel gives w=4 and h=2, and its first row copies 16 bytes from offset
    // 1*64+2*4=72.
    const UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top), bpp = bytesPerPixel();
    const uint8_t* cpu = nullptr;
    UINT cpuPitch = 0;
    if (m_kind == Kind::Image) {
        cpu = m_cpu.data();
        cpuPitch = m_desc.Width * bpp;
    } else if (m_kind == Kind::Level && !storage()->renderTarget()) {
        cpu = storage()->bits(m_face, m_level);
        cpuPitch = storage()->pitch(m_level);
    }
    if (cpu) {
        for (UINT y = 0; y < h; ++y) {
            std::memcpy(dst + size_t(y) * dstPitch,
                        cpu + size_t(r.top + y) * cpuPitch + size_t(r.left) * bpp, size_t(w) * bpp);
        }
        return;
    }
    const GLuint texture = colorTexture();
    // Depth surfaces have no colour texture, so nothing is copied.
    if (!texture) {
        return;
    }
    owner()->makeCurrent();
    // OpenGL returns tightly packed RGBA8 rows of w*4 bytes, and each row is encoded into the
    // surface's format.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    // A 2D texture uses z offset 0 and depth 1; a cube level uses its face as z.
    glGetTextureSubImage(texture, colorLevel(), r.left, r.top, colorLayer() < 0 ? 0 : colorLayer(),
                         GLsizei(w), GLsizei(h), 1, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()),
                         rgba.data());
    for (UINT y = 0; y < h; ++y) {
        EncodePixels(m_desc.Format, rgba.data() + size_t(y) * w * 4, dst + size_t(y) * dstPitch, w);
    }
}

void Surface::writeRect(const RECT& r, const uint8_t* src, UINT srcPitch) {
    const UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top), bpp = bytesPerPixel();
    uint8_t* cpu = nullptr;
    UINT cpuPitch = 0;
    if (m_kind == Kind::Image) {
        cpu = m_cpu.data();
        cpuPitch = m_desc.Width * bpp;
    } else if (m_kind == Kind::Level && !storage()->renderTarget()) {
        cpu = storage()->bits(m_face, m_level);
        cpuPitch = storage()->pitch(m_level);
        // Marking the rectangle dirty makes the next upload send it to OpenGL.
        storage()->markDirty(m_face, m_level, r);
    }
    if (cpu) {
        for (UINT y = 0; y < h; ++y) {
            std::memcpy(cpu + size_t(r.top + y) * cpuPitch + size_t(r.left) * bpp,
                        src + size_t(y) * srcPitch, size_t(w) * bpp);
        }
        return;
    }
    const GLuint texture = colorTexture();
    if (!texture) {
        return;
    }
    owner()->makeCurrent();
    // All rows are decoded into one RGBA8 buffer and sent in a single call.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (UINT y = 0; y < h; ++y) {
        DecodePixels(m_desc.Format, src + size_t(y) * srcPitch, rgba.data() + size_t(y) * w * 4, w);
    }
    // A cube face is a layer, so it needs the 3D sub-image call with the face as z.
    if (colorLayer() >= 0) {
        glTextureSubImage3D(texture, colorLevel(), r.left, r.top, colorLayer(), GLsizei(w),
                            GLsizei(h), 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTextureSubImage2D(texture, colorLevel(), r.left, r.top, GLsizei(w), GLsizei(h), GL_RGBA,
                            GL_UNSIGNED_BYTE, rgba.data());
    }
}

HRESULT Surface::QueryInterface(REFIID riid, void** ppvObj) {
    return QueryFor(this, riid, ppvObj, {IID_IDirect3DSurface8});
}

// A level surface shares its texture's count: AddRef on a level keeps the whole texture alive and
// returns the texture's count.
ULONG Surface::AddRef() {
    return m_container ? m_container->addRef() : addRef();
}
ULONG Surface::Release() {
    return m_container ? m_container->release() : release();
}

// Internal bindings follow the same rule as AddRef and Release.
void Surface::bindSurface() {
    if (m_container)
        m_container->bind();
    else
        bind();
}

void Surface::unbindSurface() {
    if (m_container)
        m_container->unbind();
    else
        unbind();
}

// A level surface returns its texture; other surfaces query the device for riid.
HRESULT Surface::GetContainer(REFIID riid, void** ppContainer) {
    if (m_container) {
        return m_container->asBaseTexture()->QueryInterface(riid, ppContainer);
    }
    return owner()->QueryInterface(riid, ppContainer);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = m_desc;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    // Level locks go to the storage, which validates the rectangle and tracks locks per face and
    // level.
    if (m_kind == Kind::Level) {
        return storage()->lockRect(m_face, m_level, pLockedRect, pRect, Flags);
    }
    const RECT whole{0, 0, LONG(m_desc.Width), LONG(m_desc.Height)};
    const RECT r = pRect ? *pRect : whole;
    // Rejected: no output pointer, a lock already held, depth surfaces, colour targets created
    // without lockable, and rectangles outside the surface or with zero width or height.
    if (!pLockedRect || m_locked || m_kind == Kind::Depth ||
        (m_kind == Kind::Color && !m_lockable) || r.left < 0 || r.top < 0 ||
        r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom) {
        return D3DERR_INVALIDCALL;
    }
    const UINT bpp = bytesPerPixel();
    m_locked = true;
    // Read-only locks skip the write-back in UnlockRect.
    m_lockWrites = !(Flags & D3DLOCK_READONLY);
    m_lockRect = r;
    // An image surface hands out a pointer into its whole buffer, so the pitch is a full row; a
    // colour target gets a tight copy of just the rectangle.
    if (m_kind == Kind::Image) {
        pLockedRect->Pitch = INT(m_desc.Width * bpp);
        pLockedRect->pBits =
            m_cpu.data() + size_t(r.top) * m_desc.Width * bpp + size_t(r.left) * bpp;
    } else {
        // Example: rectangle {0,0,8,4} at 4 bytes per pixel gives a pitch of 32 and a 128-byte
        // m_cpu.
        const UINT pitch = UINT(r.right - r.left) * bpp;
        m_cpu.assign(size_t(pitch) * UINT(r.bottom - r.top), 0);
        readRect(r, m_cpu.data(), pitch);
        pLockedRect->Pitch = INT(pitch);
        pLockedRect->pBits = m_cpu.data();
    }
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (m_kind == Kind::Level) {
        return storage()->unlockRect(m_face, m_level);
    }
    if (!m_locked) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    // Only colour targets hold a temporary copy, and clearing it leaves nothing held between
    // locks. Image surfaces were written in place.
    if (m_kind == Kind::Color) {
        if (m_lockWrites) {
            writeRect(m_lockRect, m_cpu.data(),
                      UINT(m_lockRect.right - m_lockRect.left) * bytesPerPixel());
        }
        m_cpu.clear();
    }
    return D3D_OK;
}

} // namespace d3d8gl
