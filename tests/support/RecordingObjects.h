// The objects a RecordingDevice creates: surfaces, textures, cube textures,
// vertex and index buffers, each with its bytes in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <d3d8.h>

namespace testsupport {

// Declared here only so that objects can hold a pointer back to their device.
class RecordingDevice;

// What the device knows of each of its objects: name, reference counts and
// how many of the references are its own bindings.
class TrackedObject {
public:
    TrackedObject(RecordingDevice* device, std::string name, std::string description);
    virtual ~TrackedObject();
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;

    // Each concrete class returns the pointer of its COM base. With two bases, a plain this
    // converted through TrackedObject would not be a valid IUnknown.
    virtual IUnknown* unknown() = 0;
    // The object whose count this one shares (a texture for its levels).
    virtual TrackedObject* container() const { return nullptr; }
    // Surfaces and buffers read the pool from their own description, and textures read it from
    // their first surface.
    virtual D3DPOOL pool() const = 0;

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    RecordingDevice* device() const { return device_; }
    ULONG references() const { return references_; }
    ULONG bindings() const { return bindings_; }
    // References beyond the device's own.
    ULONG applicationReferences() const { return references_ - bindings_; }

    // Objects the device made for itself (back buffer, depth buffer) start
    // with no references and are not destroyed when the count reaches 0.
    void makeDeviceOwned();
    bool deviceOwned() const { return deviceOwned_; }

    ULONG addRef();
    ULONG release();
    // Bindings count the device's own holds, so they can be told apart from application
    // references.
    void bind();
    void unbind();

protected:
    // Protected so that subclasses can reach their device, for example to answer GetDevice.
    RecordingDevice* device_;

private:
    std::string name_;
    std::string description_;
    // Starts at 1, for the reference handed out at creation.
    ULONG references_ = 1;
    ULONG bindings_ = 0;
    bool deviceOwned_ = false;
};

// Pixel memory of one surface with its lock state.
struct SurfaceMemory {
    D3DSURFACE_DESC desc{};
    UINT bytesPerPixel = 0;
    // Row stride in bytes. at() steps rows by pitch, so code must not assume it equals width ×
    // bytesPerPixel.
    INT pitch = 0;
    std::vector<BYTE> bytes;
    bool lockable = true;
    bool locked = false;

    SurfaceMemory(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                  UINT extraPitch);
    // Takes no bounds check, so callers keep x below Width and y below Height. With pitch 64 and 4
    // bytes per pixel, (3, 2) is byte 2 × 64 + 3 × 4 = 140.
    BYTE* at(UINT x, UINT y) { return bytes.data() + ptrdiff_t(y) * pitch + x * bytesPerPixel; }
    HRESULT lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags, std::string* why);
    HRESULT unlock();
};

std::string RectText(const RECT* rect);

// Implements the Direct3D 8 surface interface over a SurfaceMemory. Its references are counted
// through TrackedObject, or through container_ when it is a texture level.
class RecordingSurface final : public IDirect3DSurface8, public TrackedObject {
public:
    // container: the texture that owns this level (it shares its count), or
    // nullptr for a surface of its own.
    RecordingSurface(RecordingDevice* device, std::string name, std::string description, UINT width,
                     UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
                     TrackedObject* container);

    SurfaceMemory& memory() { return memory_; }
    IUnknown* unknown() override { return this; }
    TrackedObject* container() const override { return container_; }
    D3DPOOL pool() const override { return memory_.desc.Pool; }

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    HRESULT GetContainer(REFIID riid, void** ppContainer) override;
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

private:
    SurfaceMemory memory_;
    // Not owned. When set, the container owns this surface through its own storage.
    TrackedObject* container_;
};

// IUnknown and IDirect3DResource8 for the resource kinds.
template <typename Interface> class RecordingResource : public Interface, public TrackedObject {
public:
    RecordingResource(RecordingDevice* device, std::string name, std::string description,
                      D3DRESOURCETYPE type)
        : TrackedObject(device, std::move(name), std::move(description)), type_(type) {}

    // The cast to Interface picks the COM base before the conversion to IUnknown, so the pointer
    // is the one the application holds.
    IUnknown* unknown() override { return static_cast<Interface*>(this); }

    // Every interface id is refused, IUnknown's included, and the out pointer is cleared.
    HRESULT QueryInterface(REFIID, void** ppvObj) override {
        if (ppvObj)
            *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    // Both COM calls go to TrackedObject, so the device and the application change one shared
    // count.
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
    // Returns the previous value, as the interface does. For example, SetPriority(5) after
    // construction returns 0.
    DWORD SetPriority(DWORD PriorityNew) override {
        const DWORD old = priority_;
        priority_ = PriorityNew;
        return old;
    }
    DWORD GetPriority() override { return priority_; }
    void PreLoad() override; // logged, so tests see when resources are handed over
    D3DRESOURCETYPE GetType() override { return type_; }

private:
    D3DRESOURCETYPE type_;
    DWORD priority_ = 0;
};

class RecordingTexture final : public RecordingResource<IDirect3DTexture8> {
public:
    RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                     D3DFORMAT format, D3DPOOL pool);

    RecordingSurface* level(UINT index) const;
    UINT levels() const { return UINT(levels_.size()); }
    // Reads level 0, so at least one level is needed.
    D3DPOOL pool() const override { return levels_[0]->pool(); }

    DWORD SetLOD(DWORD LODNew) override;
    DWORD GetLOD() override { return lod_; }
    DWORD GetLevelCount() override { return levels(); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                     DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
    HRESULT AddDirtyRect(const RECT* pDirtyRect) override;

private:
    // The texture owns its levels, and each level has this texture as its container, so they share
    // its count.
    std::vector<std::unique_ptr<RecordingSurface>> levels_;
    DWORD lod_ = 0;
};

class RecordingCubeTexture final : public RecordingResource<IDirect3DCubeTexture8> {
public:
    RecordingCubeTexture(RecordingDevice* device, UINT edge, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool);

    RecordingSurface* face(D3DCUBEMAP_FACES face, UINT level) const;
    UINT levels() const { return levels_; }
    // Reads the first surface, so at least one level is needed.
    D3DPOOL pool() const override { return surfaces_[0]->pool(); }

    DWORD SetLOD(DWORD LODNew) override;
    DWORD GetLOD() override { return lod_; }
    DWORD GetLevelCount() override { return levels_; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                              IDirect3DSurface8** ppCubeMapSurface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                     const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES FaceType, const RECT* pDirtyRect) override;

private:
    UINT levels_;
    // Face-major means that all levels of one face come before the next face. With 3 levels, face
    // 1 at level 2 would sit at 1 × 3 + 2 = 5.
    std::vector<std::unique_ptr<RecordingSurface>> surfaces_; // face-major
    DWORD lod_ = 0;
};

// Byte storage with Direct3D 8 buffer locking: nested locks are counted.
struct BufferMemory {
    std::vector<BYTE> bytes;
    // Each lock adds one and each unlock takes one, so nested locks must be balanced.
    int lockCount = 0;
    HRESULT lock(UINT offset, UINT size, BYTE** data, std::string* why);
    HRESULT unlock();
};

class RecordingVertexBuffer final : public RecordingResource<IDirect3DVertexBuffer8> {
public:
    RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage, DWORD fvf,
                          D3DPOOL pool);
    BufferMemory& memory() { return memory_; }
    D3DPOOL pool() const override { return desc_.Pool; }

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

private:
    BufferMemory memory_;
    D3DVERTEXBUFFER_DESC desc_{};
};

class RecordingIndexBuffer final : public RecordingResource<IDirect3DIndexBuffer8> {
public:
    RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool);
    BufferMemory& memory() { return memory_; }
    // The index size, 16 or 32 bits, that readers of the bytes must use.
    D3DFORMAT format() const { return desc_.Format; }
    D3DPOOL pool() const override { return desc_.Pool; }

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

private:
    BufferMemory memory_;
    D3DINDEXBUFFER_DESC desc_{};
};

} // namespace testsupport
