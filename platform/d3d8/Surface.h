// IDirect3DSurface8: a level (or cube face level) of a texture, a colour
// render target (the back buffer among them), a depth surface or a
// system-memory image surface.
#pragma once

#include "DeviceChild.h"
#include "GlApi.h"

#include <d3d8.h>

#include <cstdint>
#include <vector>

namespace d3d8gl {

class TextureBase;
class TextureStorage;

class Surface final : public IDirect3DSurface8, public DeviceChild {
public:
    enum class Kind { Level, Color, Depth, Image };

    // A level of a texture: it shares the texture's reference count.
    Surface(Device* device, TextureBase* container, UINT face, UINT level);
    // A colour target, depth surface or image surface of its own. valid() is
    // false when OpenGL refused the storage.
    Surface(Device* device, bool deviceOwned, Kind kind, D3DFORMAT format, UINT width, UINT height,
            bool lockable);
    ~Surface() override;

    bool valid() const;
    Kind kind() const { return m_kind; }
    const D3DSURFACE_DESC& desc() const { return m_desc; }
    UINT width() const { return m_desc.Width; }
    UINT height() const { return m_desc.Height; }

    // What a framebuffer attaches: a colour texture level (layer -1 for 2D,
    // else the cube face) or the depth renderbuffer.
    bool renderable() const;
    GLuint colorTexture() const;
    GLint colorLevel() const { return GLint(m_level); }
    GLint colorLayer() const;
    GLuint depthRenderbuffer() const { return m_renderbuffer; }

    // Copies between a rectangle of the surface and memory in the surface's
    // own Direct3D layout. Colour targets are read from and written to OpenGL.
    void readRect(const RECT& rect, uint8_t* dst, UINT dstPitch);
    void writeRect(const RECT& rect, const uint8_t* src, UINT srcPitch);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDirect3DSurface8
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override { return deviceInterface(ppDevice); }
    HRESULT GetContainer(REFIID riid, void** ppContainer) override;
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    // Internal references follow the container for texture levels.
    void bindSurface();
    void unbindSurface();

private:
    TextureStorage* storage() const;
    UINT bytesPerPixel() const;

    Kind m_kind;
    TextureBase* m_container = nullptr;
    UINT m_face = 0;
    UINT m_level = 0;
    D3DSURFACE_DESC m_desc{};
    bool m_lockable = false;
    GLuint m_texture = 0;       // colour targets
    GLuint m_renderbuffer = 0;  // depth surfaces
    std::vector<uint8_t> m_cpu; // image surfaces, and colour targets while locked
    bool m_locked = false;
    bool m_lockWrites = false;
    RECT m_lockRect{};
};

} // namespace d3d8gl
