/*
 * Implements the recording resources a RecordingDevice hands out: surfaces, textures, cube
 * textures, vertex buffers and index buffers. Each one registers with its device when constructed
 * and deregisters when destroyed through TrackedObject, which also keeps a reference count and a
 * binding count. Surfaces that belong to a texture pass all counting to that container, so the
 * texture's count alone governs lifetime. Bytes live in zero-filled SurfaceMemory and
 * BufferMemory, which check lock arguments and report why they refuse. Most calls first build a
 * text line of their name and arguments, then let the device inject a failure by method name, and
 * finally pass the line and HRESULT to device_->result.
 */
#include "tests/support/RecordingObjects.h"

#include <algorithm>

#include "platform/d3dx8/tex/PixelFormat.h"
#include "tests/support/D3DNames.h"
#include "tests/support/RecordingDevice.h"

namespace testsupport {

// ---- TrackedObject ------------------------------------------------------------------

TrackedObject::TrackedObject(RecordingDevice* device, std::string name, std::string description)
    : device_(device), name_(std::move(name)), description_(std::move(description)) {
    // Pairs with forget() in the destructor, so the device's registry holds exactly the objects
    // that are alive.
    device_->adopt(this);
}

TrackedObject::~TrackedObject() {
    device_->forget(this);
}

// Zeroing the count and setting deviceOwned_ means a release that reaches zero leaves the object
// alive rather than deleting it.
void TrackedObject::makeDeviceOwned() {
    deviceOwned_ = true;
    references_ = 0;
}

ULONG TrackedObject::addRef() {
    // A texture level has a container, so AddRef on the level raises the texture's count, and the
    // level's own references_ stays untouched.
    if (TrackedObject* owner = container())
        return owner->addRef();
    return ++references_;
}

ULONG TrackedObject::release() {
    if (TrackedObject* owner = container())
        return owner->release();
    if (references_ == 0)
        return 0; // a release too many: Direct3D would crash; keep the object
    // left is copied before delete this, so the return does not read freed memory. Example: count
    // 1 and not device-owned returns 0 and deletes the object.
    const ULONG left = --references_;
    if (left == 0 && !deviceOwned_)
        delete this;
    return left;
}

void TrackedObject::bind() {
    if (TrackedObject* owner = container())
        return owner->bind();
    // A binding also counts as a reference, so a bound object outlives the test's last Release
    // until it is unbound.
    ++bindings_;
    ++references_;
}

void TrackedObject::unbind() {
    if (TrackedObject* owner = container())
        return owner->unbind();
    --bindings_;
    // Goes through release(), so the last unbind of an object nobody else holds deletes it.
    release();
}

// ---- surfaces ------------------------------------------------------------------------

std::string RectText(const RECT* rect) {
    // Used only for log text; "NULL" marks a whole-surface lock.
    if (!rect)
        return "NULL";
    return "(" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
           std::to_string(rect->right) + "," + std::to_string(rect->bottom) + ")";
}

SurfaceMemory::SurfaceMemory(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                             UINT extraPitch) {
    // Pitch adds the configured extra bytes to each row. Example: a 4x2 A8R8G8B8 surface (4 bytes
    // per pixel) with extraPitch 8 gets pitch 24 and 48 bytes. Code that steps rows by width times
    // bytes per pixel then reads the wrong bytes.
    bytesPerPixel = d3dx::BytesPerPixel(format);
    pitch = INT(width * bytesPerPixel + extraPitch);
    bytes.assign(size_t(pitch) * height, 0);
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    // Size counts the padding as well, so it equals pitch times height.
    desc.Size = UINT(bytes.size());
    desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    desc.Width = width;
    desc.Height = height;
}

HRESULT SurfaceMemory::lock(D3DLOCKED_RECT* out, const RECT* rect, DWORD /*flags*/,
                            std::string* why) {
    if (!out)
        return *why = "no D3DLOCKED_RECT", D3DERR_INVALIDCALL;
    if (!lockable)
        return *why = "not lockable", D3DERR_INVALIDCALL;
    if (locked)
        return *why = "already locked", D3DERR_INVALIDCALL;
    // With no rectangle, the lock covers the whole surface.
    RECT r{0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (rect) {
        // Right and bottom are exclusive, and empty rectangles are refused. On a 4x4 surface,
        // (0,0,4,4) passes while (2,0,2,4) and (0,0,5,4) fail.
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(desc.Width) ||
            rect->bottom > LONG(desc.Height) || rect->left >= rect->right ||
            rect->top >= rect->bottom)
            return *why = "rectangle outside the surface", D3DERR_INVALIDCALL;
        r = *rect;
    }
    // Only one lock at a time: a second lock fails until unlock() runs. Flags are ignored.
    locked = true;
    out->Pitch = pitch;
    // pBits points at the rectangle's top-left byte, but Pitch stays the full padded row stride,
    // so each row below starts pitch bytes further on.
    out->pBits = at(UINT(r.left), UINT(r.top));
    return D3D_OK;
}

HRESULT SurfaceMemory::unlock() {
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

RecordingSurface::RecordingSurface(RecordingDevice* device, std::string name,
                                   std::string description, UINT width, UINT height,
                                   D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
                                   TrackedObject* container)
    : TrackedObject(device, std::move(name), std::move(description)),
      memory_(width, height, format, usage, pool, device->config().extraPitchBytes),
      container_(container) {
    // Lockability is decided by the caller, not by the memory, and applied after construction.
    memory_.lockable = lockable;
}

// Surfaces answer no interface at all, not even IUnknown.
HRESULT RecordingSurface::QueryInterface(REFIID, void** ppvObj) {
    if (ppvObj)
        *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG RecordingSurface::AddRef() {
    return addRef();
}

ULONG RecordingSurface::Release() {
    return release();
}

HRESULT RecordingSurface::GetDevice(IDirect3DDevice8** ppDevice) {
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
}

HRESULT RecordingSurface::GetContainer(REFIID riid, void** ppContainer) {
    const std::string line = name() + ".GetContainer()";
    if (!ppContainer)
        return device_->result(line, D3DERR_INVALIDCALL);
    *ppContainer = nullptr;
    // A texture level returns its container for the texture or resource interfaces. A standalone
    // surface returns its device, and only for IDirect3DDevice8.
    if (container_) {
        if (riid != IID_IDirect3DTexture8 && riid != IID_IDirect3DCubeTexture8 &&
            riid != IID_IDirect3DBaseTexture8 && riid != IID_IDirect3DResource8)
            return device_->result(line, E_NOINTERFACE);
        // The handed-out pointer counts as a reference on the container, which the caller must
        // release.
        container_->addRef();
        *ppContainer = container_->unknown();
        return device_->result(line, D3D_OK);
    }
    if (riid != IID_IDirect3DDevice8)
        return device_->result(line, E_NOINTERFACE);
    device_->AddRef();
    *ppContainer = static_cast<IDirect3DDevice8*>(device_);
    return device_->result(line, D3D_OK);
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = memory_.desc;
    return D3D_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    const std::string line =
        name() + ".LockRect(" + RectText(pRect) + ", " + std::to_string(Flags) + ")";
    // The injection key "LockRect" is shared by surfaces, textures and cube textures, so a single
    // injected failure can hit any of them.
    if (const HRESULT hr = device_->injected("LockRect"); FAILED(hr))
        return device_->result(line, hr);
    std::string why;
    const HRESULT hr = memory_.lock(pLockedRect, pRect, Flags, &why);
    // The refusal reason from the memory is appended to the recorded line.
    return device_->result(why.empty() ? line : line + " (" + why + ")", hr);
}

HRESULT RecordingSurface::UnlockRect() {
    return device_->result(name() + ".UnlockRect()", memory_.unlock());
}

template <typename Interface>
HRESULT RecordingResource<Interface>::GetDevice(IDirect3DDevice8** ppDevice) {
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
}

template <typename Interface> void RecordingResource<Interface>::PreLoad() {
    // PreLoad does nothing but log.
    device()->log(name() + ".PreLoad()");
}

// The template's member definitions live in this file, so each resource interface used elsewhere
// is instantiated here.
template class RecordingResource<IDirect3DTexture8>;
template class RecordingResource<IDirect3DCubeTexture8>;
template class RecordingResource<IDirect3DVertexBuffer8>;
template class RecordingResource<IDirect3DIndexBuffer8>;

namespace {

// Textures in the default pool are video memory: only dynamic ones lock.
bool lockableTexture(DWORD usage, D3DPOOL pool) {
    // Render targets and depth stencils never lock. For example, a managed texture locks, while a
    // default-pool texture locks only with D3DUSAGE_DYNAMIC.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return false;
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

std::string textureDescription(const char* kind, UINT width, UINT height, UINT levels, DWORD usage,
                               D3DFORMAT format, D3DPOOL pool) {
    return std::string(kind) + " " + std::to_string(width) + "x" + std::to_string(height) + ", " +
           std::to_string(levels) + " levels, usage " + std::to_string(usage) + ", " +
           FormatName(format) + ", " + PoolName(pool);
}

} // namespace

// ---- textures --------------------------------------------------------------------------

RecordingTexture::RecordingTexture(RecordingDevice* device, UINT width, UINT height, UINT levels,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingResource(device, "tex#" + std::to_string(device->nextId()),
                        textureDescription("texture", width, height, levels, usage, format, pool),
                        D3DRTYPE_TEXTURE) {
    // Each level halves the previous one and is clamped at 1. For example, 8x2 with 3 levels gives
    // 8x2, 4x1 and 2x1. With levels 0, no surfaces are created. Passing this as container routes
    // each level's counting to the texture.
    for (UINT i = 0; i < levels; ++i)
        levels_.push_back(std::make_unique<RecordingSurface>(
            device, name() + "/" + std::to_string(i), "level", std::max(1u, width >> i),
            std::max(1u, height >> i), format, usage, pool, lockableTexture(usage, pool), this));
}

RecordingSurface* RecordingTexture::level(UINT index) const {
    // An out-of-range index yields null, which the callers turn into D3DERR_INVALIDCALL.
    return index < levels_.size() ? levels_[index].get() : nullptr;
}

DWORD RecordingTexture::SetLOD(DWORD LODNew) {
    // The value is only stored and the previous one returned; it has no effect on levels or
    // locking.
    const DWORD old = lod_;
    lod_ = LODNew;
    return old;
}

HRESULT RecordingTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    RecordingSurface* surface = level(Level);
    // Only failures are recorded; a successful description is not logged.
    if (!surface || !pDesc)
        return device_->result(name() + ".GetLevelDesc(" + std::to_string(Level) + ")",
                               D3DERR_INVALIDCALL);
    return surface->GetDesc(pDesc);
}

HRESULT RecordingTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) {
    const std::string line = name() + ".GetSurfaceLevel(" + std::to_string(Level) + ")";
    if (const HRESULT hr = device_->injected("GetSurfaceLevel"); FAILED(hr))
        return device_->result(line, hr);
    RecordingSurface* surface = level(Level);
    if (!surface || !ppSurfaceLevel)
        return device_->result(line, D3DERR_INVALIDCALL);
    // The level's AddRef raises the texture's count, because the level's container is this
    // texture.
    surface->AddRef();
    *ppSurfaceLevel = surface;
    return device_->result(line, D3D_OK);
}

HRESULT RecordingTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                   DWORD Flags) {
    const std::string line = name() + ".LockRect(" + std::to_string(Level) + ", " +
                             RectText(pRect) + ", " + std::to_string(Flags) + ")";
    if (const HRESULT hr = device_->injected("LockRect"); FAILED(hr))
        return device_->result(line, hr);
    RecordingSurface* surface = level(Level);
    if (!surface)
        return device_->result(line + " (no such level)", D3DERR_INVALIDCALL);
    std::string why;
    const HRESULT hr = surface->memory().lock(pLockedRect, pRect, Flags, &why);
    return device_->result(why.empty() ? line : line + " (" + why + ")", hr);
}

HRESULT RecordingTexture::UnlockRect(UINT Level) {
    const std::string line = name() + ".UnlockRect(" + std::to_string(Level) + ")";
    RecordingSurface* surface = level(Level);
    return device_->result(line, surface ? surface->memory().unlock() : D3DERR_INVALIDCALL);
}

HRESULT RecordingTexture::AddDirtyRect(const RECT*) {
    // Dirty regions are accepted and ignored.
    return D3D_OK;
}

RecordingCubeTexture::RecordingCubeTexture(RecordingDevice* device, UINT edge, UINT levels,
                                           DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingResource(device, "cube#" + std::to_string(device->nextId()),
                        textureDescription("cube texture", edge, edge, levels, usage, format, pool),
                        D3DRTYPE_CUBETEXTURE),
      levels_(levels) {
    // The face names follow the D3DCUBEMAP_FACES order, positive X through negative Z. Surfaces
    // are stored face by face, with all levels of one face together.
    static const char* const kFaces[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    for (int f = 0; f < 6; ++f)
        for (UINT i = 0; i < levels; ++i)
            surfaces_.push_back(std::make_unique<RecordingSurface>(
                device, name() + "/" + kFaces[f] + "/" + std::to_string(i), "face",
                std::max(1u, edge >> i), std::max(1u, edge >> i), format, usage, pool,
                lockableTexture(usage, pool), this));
}

RecordingSurface* RecordingCubeTexture::face(D3DCUBEMAP_FACES f, UINT level) const {
    if (f < D3DCUBEMAP_FACE_POSITIVE_X || f > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_)
        return nullptr;
    // The index is face times level count plus level. With 3 levels, negative Y (3) at level 1 is
    // entry 10.
    return surfaces_[size_t(f) * levels_ + level].get();
}

DWORD RecordingCubeTexture::SetLOD(DWORD LODNew) {
    const DWORD old = lod_;
    lod_ = LODNew;
    return old;
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    // All six faces share sizes per level, so the +X face describes the level.
    RecordingSurface* surface = face(D3DCUBEMAP_FACE_POSITIVE_X, Level);
    if (!surface || !pDesc)
        return device_->result(name() + ".GetLevelDesc(" + std::to_string(Level) + ")",
                               D3DERR_INVALIDCALL);
    return surface->GetDesc(pDesc);
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                                                IDirect3DSurface8** ppCubeMapSurface) {
    const std::string line = name() + ".GetCubeMapSurface(" + std::to_string(FaceType) + ", " +
                             std::to_string(Level) + ")";
    // Uses its own injection key, separate from texture GetSurfaceLevel.
    if (const HRESULT hr = device_->injected("GetCubeMapSurface"); FAILED(hr))
        return device_->result(line, hr);
    RecordingSurface* surface = face(FaceType, Level);
    if (!surface || !ppCubeMapSurface)
        return device_->result(line, D3DERR_INVALIDCALL);
    surface->AddRef();
    *ppCubeMapSurface = surface;
    return device_->result(line, D3D_OK);
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level,
                                       D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                       DWORD Flags) {
    const std::string line = name() + ".LockRect(" + std::to_string(FaceType) + ", " +
                             std::to_string(Level) + ", " + RectText(pRect) + ", " +
                             std::to_string(Flags) + ")";
    if (const HRESULT hr = device_->injected("LockRect"); FAILED(hr))
        return device_->result(line, hr);
    RecordingSurface* surface = face(FaceType, Level);
    if (!surface)
        return device_->result(line + " (no such face or level)", D3DERR_INVALIDCALL);
    std::string why;
    const HRESULT hr = surface->memory().lock(pLockedRect, pRect, Flags, &why);
    return device_->result(why.empty() ? line : line + " (" + why + ")", hr);
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
    const std::string line =
        name() + ".UnlockRect(" + std::to_string(FaceType) + ", " + std::to_string(Level) + ")";
    RecordingSurface* surface = face(FaceType, Level);
    return device_->result(line, surface ? surface->memory().unlock() : D3DERR_INVALIDCALL);
}

HRESULT RecordingCubeTexture::AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) {
    // Dirty regions are accepted and ignored for every face.
    return D3D_OK;
}

// ---- buffers ---------------------------------------------------------------------------

HRESULT BufferMemory::lock(UINT offset, UINT size, BYTE** data, std::string* why) {
    if (!data)
        return *why = "no pointer", D3DERR_INVALIDCALL;
    // Offset 0 with size 0 locks the whole buffer. A nonzero offset with size 0 passes the range
    // check and yields a pointer into an empty range.
    if (size == 0 && offset == 0)
        size = UINT(bytes.size());
    // The sum is taken in size_t so a huge UINT size cannot wrap past the check. For example, on a
    // 64-byte buffer, offset 48 with size 32 reaches 80 and is refused.
    if (size_t(offset) + size > bytes.size())
        return *why = "range beyond the buffer", D3DERR_INVALIDCALL;
    // Locks nest: each successful lock raises the count and needs its own unlock.
    ++lockCount;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferMemory::unlock() {
    if (lockCount == 0)
        return D3DERR_INVALIDCALL;
    --lockCount;
    return D3D_OK;
}

namespace {

std::string bufferLockLine(const std::string& name, UINT offset, UINT size, DWORD flags) {
    return name + ".Lock(" + std::to_string(offset) + ", " + std::to_string(size) + ", " +
           std::to_string(flags) + ")";
}

} // namespace

RecordingVertexBuffer::RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage,
                                             DWORD fvf, D3DPOOL pool)
    : RecordingResource(device, "vb#" + std::to_string(device->nextId()),
                        "vertex buffer of " + std::to_string(length) + " bytes, " + PoolName(pool),
                        D3DRTYPE_VERTEXBUFFER) {
    // The buffer is zero-filled to the requested length; the fields follow D3DVERTEXBUFFER_DESC
    // order, ending with size and FVF.
    memory_.bytes.assign(length, 0);
    desc_ = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
}

HRESULT RecordingVertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData,
                                    DWORD Flags) {
    const std::string line = bufferLockLine(name(), OffsetToLock, SizeToLock, Flags);
    // The "Lock" key is shared with index buffers, so one injected failure affects both kinds.
    if (const HRESULT hr = device_->injected("Lock"); FAILED(hr))
        return device_->result(line, hr);
    std::string why;
    const HRESULT hr = memory_.lock(OffsetToLock, SizeToLock, ppbData, &why);
    return device_->result(why.empty() ? line : line + " (" + why + ")", hr);
}

HRESULT RecordingVertexBuffer::Unlock() {
    // An unlock without a matching lock fails and is recorded as such.
    return device_->result(name() + ".Unlock()", memory_.unlock());
}

HRESULT RecordingVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
}

RecordingIndexBuffer::RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage,
                                           D3DFORMAT format, D3DPOOL pool)
    : RecordingResource(device, "ib#" + std::to_string(device->nextId()),
                        "index buffer of " + std::to_string(length) + " bytes, " +
                            FormatName(format) + ", " + PoolName(pool),
                        D3DRTYPE_INDEXBUFFER) {
    // Like the vertex buffer but without FVF; the index format is stored for GetDesc only and does
    // not affect locking.
    memory_.bytes.assign(length, 0);
    desc_ = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
}

HRESULT RecordingIndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData,
                                   DWORD Flags) {
    const std::string line = bufferLockLine(name(), OffsetToLock, SizeToLock, Flags);
    if (const HRESULT hr = device_->injected("Lock"); FAILED(hr))
        return device_->result(line, hr);
    std::string why;
    const HRESULT hr = memory_.lock(OffsetToLock, SizeToLock, ppbData, &why);
    // As with vertex buffers, a refused lock records its reason alongside the line.
    return device_->result(why.empty() ? line : line + " (" + why + ")", hr);
}

HRESULT RecordingIndexBuffer::Unlock() {
    // An unlock without a matching lock fails and is recorded as such.
    return device_->result(name() + ".Unlock()", memory_.unlock());
}

HRESULT RecordingIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
}

} // namespace testsupport
