/*
 * Implements a fake Direct3D 8 device for tests. It checks arguments much as a device would, keeps
 * the state set on it, logs calls as text lines and snapshots each successful draw. Most methods
 * build their log line first, then consult the failures injected for their method name, validate,
 * update state and log through result, which appends the HRESULT name only on failure. Resources
 * are listed in objects_ through adopt and forget. find maps an interface pointer back to its
 * TrackedObject, and rebind keeps binding counts in step with the texture, stream, index,
 * render-target and depth slots. Tests read state back through the accessors, calls and draw
 * records, and the destructor deletes whatever top-level objects remain.
 */
#include "tests/support/RecordingDevice.h"

#include <d3dx8mesh.h>
#include <host/caps_validation.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <type_traits>

#include "platform/d3dx8/tex/PixelFormat.h"
#include "tests/support/D3DNames.h"
#include "tests/support/RecordingObjects.h"

namespace testsupport {

namespace {

// Returned by transform for any transform type that was never set, so unset matrices read as
// identity.
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

DWORD floatBits(float f) {
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Formats a value in upper-case hex for log lines, so 255 becomes "0xFF".
std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}

// %g keeps log lines short: 1.0f prints as "1" and 0.5f as "0.5".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Joins the arguments of a call line.
class Line {
public:
    // Starts the text as "Method(". Each argument added with << is preceded by ", " except the
    // first.
    explicit Line(const char* method) : text_(method) { text_ += "("; }
    // Strings and C strings go in as they are, and everything else goes through std::to_string. So
    // Line("Clear") << 1 << "x" gives "Clear(1, x)" after str().
    template <typename T> Line& operator<<(const T& value) {
        if (!first_)
            text_ += ", ";
        first_ = false;
        if constexpr (std::is_convertible_v<T, std::string>)
            text_ += value;
        else
            text_ += std::to_string(value);
        return *this;
    }
    // The closing parenthesis is added only here, so a Line with no arguments reads "Method()".
    std::string str() const { return text_ + ")"; }

private:
    std::string text_;
    bool first_ = true;
};

// Converts a primitive count to the vertices it consumes. Four triangles take 12 vertices as a
// list and 6 as a strip or fan. An unknown type gives 0, which formatProblem then reports as
// nothing to draw.
UINT vertexCountOf(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

// Counts mip levels by halving the larger side down to 1. For 256×64, the sides 256, 128, 64, 32,
// 16, 8, 4, 2 and 1 give 9 levels.
UINT fullChain(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// The v && part rejects zero. v & (v - 1) clears the lowest set bit, so 48 gives 32 and fails,
// while 64 gives 0 and passes.
bool powerOfTwo(UINT v) {
    return v && !(v & (v - 1));
}

// Reads count indices, starting at index first, widening each to UINT. The index size is 4 bytes
// for INDEX32 and 2 for any other format. For example, first = 3 with 16-bit indices starts at
// byte 6.
std::vector<UINT> readIndices(const BYTE* data, D3DFORMAT format, UINT first, UINT count) {
    std::vector<UINT> out(count);
    const UINT size = format == D3DFMT_INDEX32 ? 4 : 2;
    for (UINT i = 0; i < count; ++i)
        out[i] = d3dx::ReadRaw(data + size_t(first + i) * size, size);
    return out;
}

} // namespace

// ---- construction ------------------------------------------------------------------------

RecordingDevice::RecordingDevice() : RecordingDevice(DeviceConfig::Full()) {}

// The device owns its own RecordingDirect3D and attaches itself to it, so GetDirect3D has
// something to return. The implicit surfaces must exist before resetState, because resetState
// sizes the viewport from the bound render target.
RecordingDevice::RecordingDevice(const DeviceConfig& config)
    : config_(config), ownDirect3D_(std::make_unique<RecordingDirect3D>(config)) {
    ownDirect3D_->attach(this);
    creation_ = {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING};
    createImplicitSurfaces();
    resetState();
}

// Used for devices created through a RecordingDirect3D. It holds a reference on the parent until
// destruction, and heapOwned_ lets Release delete it.
RecordingDevice::RecordingDevice(const DeviceConfig& config, RecordingDirect3D* parent,
                                 const D3DDEVICE_CREATION_PARAMETERS& creation,
                                 const D3DPRESENT_PARAMETERS& present)
    : config_(config), parent_(parent), creation_(creation), heapOwned_(true) {
    parent_->AddRef();
    // A zero width or height, or an UNKNOWN back-buffer format, keeps the preset's value.
    if (present.BackBufferWidth)
        config_.backBufferWidth = present.BackBufferWidth;
    if (present.BackBufferHeight)
        config_.backBufferHeight = present.BackBufferHeight;
    if (present.BackBufferFormat != D3DFMT_UNKNOWN)
        config_.backBufferFormat = present.BackBufferFormat;
    // Without an automatic depth buffer the depth format becomes UNKNOWN. No depth surface is then
    // made, and ZENABLE starts false.
    config_.depthStencilFormat =
        present.EnableAutoDepthStencil ? present.AutoDepthStencilFormat : D3DFMT_UNKNOWN;
    // In full screen the reported display mode follows the back buffer's size and format and the
    // requested refresh rate.
    if (!present.Windowed)
        config_.displayMode = {config_.backBufferWidth, config_.backBufferHeight,
                               present.FullScreen_RefreshRateInHz, config_.backBufferFormat};
    createImplicitSurfaces();
    resetState();
}

RecordingDevice::~RecordingDevice() {
    // Slots are emptied first so every tracked object sees its unbind while it still exists.
    releaseBindings();
    // Whatever the test left alive goes with the device.
    std::vector<TrackedObject*> roots;
    // Only objects without a container are deleted here. They are gathered into a separate list
    // first, so removals from objects_ during deletion cannot disturb the walk.
    for (TrackedObject* object : objects_)
        if (!object->container())
            roots.push_back(object);
    for (TrackedObject* object : roots)
        delete object;
    // Releases the reference the second constructor took on the parent.
    if (parent_)
        parent_->Release();
}

// Called by both constructors and by Reset, after the old implicit surfaces are gone. The back
// buffer is a non-lockable default-pool render target bound as the current render target. A depth
// surface of the same size is made and bound only when a depth format is configured.
void RecordingDevice::createImplicitSurfaces() {
    auto* back = new RecordingSurface(this, "backbuffer", "back buffer", config_.backBufferWidth,
                                      config_.backBufferHeight, config_.backBufferFormat,
                                      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false, nullptr);
    back->makeDeviceOwned();
    backBuffer_ = back;
    rebind(renderTarget_, backBuffer_);
    if (config_.depthStencilFormat != D3DFMT_UNKNOWN) {
        auto* depth = new RecordingSurface(
            this, "depthbuffer", "depth buffer", config_.backBufferWidth, config_.backBufferHeight,
            config_.depthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false, nullptr);
        depth->makeDeviceOwned();
        autoDepth_ = depth;
        rebind(depthStencil_, autoDepth_);
    }
}

// Restores the state a freshly created device reports. Render states are zeroed, then the ones
// with non-zero defaults are set. ZENABLE follows whether an automatic depth buffer exists.
void RecordingDevice::resetState() {
    DWORD* rs = renderStates_;
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
    rs[D3DRS_ZENABLE] = config_.depthStencilFormat != D3DFMT_UNKNOWN ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = floatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = floatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = floatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_PATCHSEGMENTS] = floatBits(1.0f);
    // The maximum point size comes from the configured caps, so the two presets can differ here.
    rs[D3DRS_POINTSIZE_MAX] = floatBits(config_.caps.MaxPointSize);
    rs[D3DRS_COLORWRITEENABLE] = 0x0Fu;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONORDER] = 3; // D3DORDER_CUBIC
    rs[D3DRS_NORMALORDER] = 1;   // D3DORDER_LINEAR

    // Stage 0 modulates texture with current colour and selects texture alpha. Every later stage
    // starts disabled. Each stage's texture coordinate index equals its stage number.
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        DWORD* ts = stageStates_[s];
        std::fill(ts, ts + D3D_TEXTURESTAGESTATE_COUNT, 0u);
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    // Clearing the map makes every transform read back as identity through transform().
    transforms_.clear();
    material_ = {};
    lights_.clear();
    lightEnabled_.clear();
    vertexShader_ = 0;
    // The viewport covers the whole bound render target. This relies on renderTarget_ being set,
    // which createImplicitSurfaces ensures before every call.
    D3DSURFACE_DESC target{};
    renderTarget_->GetDesc(&target);
    viewport_ = {0, 0, target.Width, target.Height, 0.0f, 1.0f};
    // An identity ramp: i × 257 maps 0..255 onto 0..65535. For example, 255 gives 65535 and 128
    // gives 32896.
    for (int i = 0; i < 256; ++i)
        gammaRamp_.red[i] = gammaRamp_.green[i] = gammaRamp_.blue[i] = WORD(i * 257);
}

// Keeps binding counts in step with slot contents. Rebinding the same object does nothing. The new
// object is bound before the old one is unbound. Pointers that find does not know are stored
// without any count change.
template <typename T> void RecordingDevice::rebind(T*& slot, T* object) {
    if (slot == object)
        return;
    if (object)
        if (TrackedObject* tracked = find(object))
            tracked->bind();
    T* old = slot;
    slot = object;
    if (old)
        if (TrackedObject* tracked = find(old))
            tracked->unbind();
}

// The static_casts give nullptr the slot's own pointer type, so the rebind template deduces T from
// both arguments.
void RecordingDevice::releaseBindings() {
    for (auto& texture : textures_)
        rebind(texture, static_cast<IDirect3DBaseTexture8*>(nullptr));
    rebind(stream_, static_cast<IDirect3DVertexBuffer8*>(nullptr));
    rebind(indices_, static_cast<IDirect3DIndexBuffer8*>(nullptr));
    rebind(renderTarget_, static_cast<IDirect3DSurface8*>(nullptr));
    rebind(depthStencil_, static_cast<IDirect3DSurface8*>(nullptr));
}

// ---- configuration and log -------------------------------------------------------------

void RecordingDevice::failCall(const std::string& method, int nth, HRESULT hr) {
    // nth below 1 is raised to 1, so failCall(name, 0) fails the very next call. A countdown of 0
    // is reserved for failAlways.
    failures_.emplace(method, Failure{std::max(1, nth), hr});
}

void RecordingDevice::failAlways(const std::string& method, HRESULT hr) {
    // A countdown of 0 marks a failure that never expires. The multimap allows several pending
    // failures for one method.
    failures_.emplace(method, Failure{0, hr});
}

void RecordingDevice::clearFailures() {
    failures_.clear();
}

// Visits every failure registered for the method on each call. Permanent entries always fail.
// Counted entries all count down, and one that reaches zero fails this call and is erased. With
// failCall("Present", 2, hr), the first Present only counts down and the second returns hr. When
// several entries fire together, the last one visited sets the result.
HRESULT RecordingDevice::injected(const std::string& method) {
    HRESULT hr = S_OK;
    auto [first, last] = failures_.equal_range(method);
    for (auto it = first; it != last;) {
        if (it->second.countdown == 0) {
            hr = it->second.hr;
            ++it;
        } else if (--it->second.countdown == 0) {
            hr = it->second.hr;
            it = failures_.erase(it);
        } else {
            ++it;
        }
    }
    return hr;
}

void RecordingDevice::log(const std::string& line) {
    calls_.push_back(line);
}

// Failed calls get " = " and the result's name appended. Returning hr lets callers write return
// result(line, hr).
HRESULT RecordingDevice::result(const std::string& line, HRESULT hr) {
    log(SUCCEEDED(hr) ? line : line + " = " + ResultName(hr));
    return hr;
}

// Prefix match on each logged line. "Set" matches both "SetTexture(...)" and
// "SetRenderState(...)", and an empty prefix returns the whole log.
std::vector<std::string> RecordingDevice::calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls_)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

size_t RecordingDevice::countCalls(const std::string& prefix) const {
    return calls(prefix).size();
}

// Draw records are cleared with the log, so both start over together.
void RecordingDevice::clearCalls() {
    calls_.clear();
    draws_.clear();
}

void RecordingDevice::adopt(TrackedObject* object) {
    objects_.push_back(object);
}

void RecordingDevice::forget(TrackedObject* object) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
}

// Linear search by each tracker's IUnknown. Null and untracked pointers both give nullptr.
TrackedObject* RecordingDevice::find(const IUnknown* object) const {
    if (!object)
        return nullptr;
    for (TrackedObject* tracked : objects_)
        if (tracked->unknown() == object)
            return tracked;
    return nullptr;
}

// Log lines show "NULL" for a null argument and "?" for a pointer the device does not track.
std::string RecordingDevice::nameOf(const IUnknown* object) const {
    if (!object)
        return "NULL";
    const TrackedObject* tracked = find(object);
    return tracked ? tracked->name() : "?";
}

// ---- state accessors ----------------------------------------------------------------

DWORD RecordingDevice::renderState(D3DRENDERSTATETYPE state) const {
    // Out-of-range states read as 0 instead of indexing past the array.
    return unsigned(state) < D3D_RENDERSTATE_COUNT ? renderStates_[state] : 0;
}

// Stage and type are both range-checked. Anything outside reads as 0.
DWORD RecordingDevice::stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
    if (stage >= D3D_MAX_TEXTURE_STAGES || unsigned(type) >= D3D_TEXTURESTAGESTATE_COUNT)
        return 0;
    return stageStates_[stage][type];
}

const D3DMATRIX& RecordingDevice::transform(D3DTRANSFORMSTATETYPE type) const {
    const auto it = transforms_.find(DWORD(type));
    return it == transforms_.end() ? kIdentity : it->second;
}

IDirect3DBaseTexture8* RecordingDevice::texture(DWORD stage) const {
    return stage < D3D_MAX_TEXTURE_STAGES ? textures_[stage] : nullptr;
}

IDirect3DVertexBuffer8* RecordingDevice::streamSource(UINT* stride) const {
    if (stride)
        *stride = streamStride_;
    return stream_;
}

IDirect3DIndexBuffer8* RecordingDevice::indices(UINT* baseVertexIndex) const {
    if (baseVertexIndex)
        *baseVertexIndex = baseVertexIndex_;
    return indices_;
}

const D3DLIGHT8* RecordingDevice::light(DWORD index) const {
    const auto it = lights_.find(index);
    return it == lights_.end() ? nullptr : &it->second;
}

bool RecordingDevice::lightEnabled(DWORD index) const {
    const auto it = lightEnabled_.find(index);
    return it != lightEnabled_.end() && it->second;
}

IDirect3DSurface8* RecordingDevice::backBuffer() const {
    return backBuffer_;
}

// Copies the stage states and marks which stages have a texture, in the shape host::ValidateStages
// takes.
void RecordingDevice::stageTable(DWORD states[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT],
                                 bool textureBound[D3D_MAX_TEXTURE_STAGES]) const {
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        std::copy(stageStates_[s], stageStates_[s] + D3D_TEXTURESTAGESTATE_COUNT, states[s]);
        textureBound[s] = textures_[s] != nullptr;
    }
}

// Counts top-level objects the application still references. Contained objects, and objects held
// only through device bindings, are not counted.
size_t RecordingDevice::liveObjectCount() const {
    size_t count = 0;
    for (const TrackedObject* object : objects_)
        if (!object->container() && object->applicationReferences())
            ++count;
    return count;
}

// Writes one line per object that liveObjectCount counts. Each line gives the name, description,
// application reference count and binding count.
std::string RecordingDevice::leakReport() const {
    std::ostringstream out;
    for (TrackedObject* object : objects_)
        if (!object->container() && object->applicationReferences())
            out << object->name() << " (" << object->description()
                << "): " << object->applicationReferences() << " reference(s) held, "
                << object->bindings() << " binding(s)\n";
    return out.str();
}

// Returns an empty view for null, untracked or non-surface pointers. Otherwise bits point straight
// into the surface's memory and stay valid only while the surface lives.
SurfaceView RecordingDevice::surfaceData(IDirect3DSurface8* surface) const {
    SurfaceView view;
    auto* tracked = dynamic_cast<RecordingSurface*>(find(surface));
    if (!tracked)
        return view;
    view.desc = tracked->memory().desc;
    view.bits = tracked->memory().bytes.data();
    view.pitch = tracked->memory().pitch;
    return view;
}

// Plain textures ignore face. Cube textures use both face and level. Any other object gives an
// empty view.
SurfaceView RecordingDevice::textureData(IDirect3DBaseTexture8* texture, UINT level,
                                         D3DCUBEMAP_FACES face) const {
    TrackedObject* tracked = find(texture);
    RecordingSurface* surface = nullptr;
    if (auto* t = dynamic_cast<RecordingTexture*>(tracked))
        surface = t->level(level);
    else if (auto* c = dynamic_cast<RecordingCubeTexture*>(tracked))
        surface = c->face(face, level);
    return surface ? surfaceData(surface) : SurfaceView{};
}

// Only vertex and index buffers yield bytes. Anything else gives a null pointer and, when asked, a
// size of 0.
const BYTE* RecordingDevice::bufferData(IUnknown* buffer, UINT* size) const {
    TrackedObject* tracked = find(buffer);
    BufferMemory* memory = nullptr;
    if (auto* vb = dynamic_cast<RecordingVertexBuffer*>(tracked))
        memory = &vb->memory();
    else if (auto* ib = dynamic_cast<RecordingIndexBuffer*>(tracked))
        memory = &ib->memory();
    if (size)
        *size = memory ? UINT(memory->bytes.size()) : 0;
    return memory ? memory->bytes.data() : nullptr;
}

// ---- IUnknown -----------------------------------------------------------------------------

HRESULT RecordingDevice::QueryInterface(REFIID riid, void** ppvObj) {
    // A null out pointer gets E_POINTER.
    if (!ppvObj)
        return E_POINTER;
    // Only IID_IDirect3DDevice8 is recognised. Any other IID, IID_IUnknown included, clears
    // *ppvObj and gives E_NOINTERFACE.
    if (riid == IID_IDirect3DDevice8) {
        AddRef();
        *ppvObj = static_cast<IDirect3DDevice8*>(this);
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG RecordingDevice::AddRef() {
    return ++references_;
}

// Releasing at zero returns 0 without wrapping the count. When the count reaches zero the slots
// are emptied. Only heap-owned devices delete themselves; devices from the public constructors
// stay for their owner to destroy.
ULONG RecordingDevice::Release() {
    if (references_ == 0)
        return 0;
    const ULONG left = --references_;
    if (left == 0) {
        releaseBindings();
        if (heapOwned_)
            delete this;
    }
    return left;
}

// ---- device, adapter and presentation ----------------------------------------------------

HRESULT RecordingDevice::TestCooperativeLevel() {
    // Reports whatever cooperativeLevel_ holds, so tests can simulate a lost device through it.
    return result("TestCooperativeLevel()", cooperativeLevel_);
}

UINT RecordingDevice::GetAvailableTextureMem() {
    log("GetAvailableTextureMem()");
    return config_.availableTextureMem;
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D8** ppD3D8) {
    if (!ppD3D8)
        return result("GetDirect3D()", D3DERR_INVALIDCALL);
    // Prefers the parent that created the device, falling back to the device's own
    // RecordingDirect3D. The caller receives an added reference.
    IDirect3D8* d3d = parent_ ? static_cast<IDirect3D8*>(parent_) : ownDirect3D_.get();
    d3d->AddRef();
    *ppD3D8 = d3d;
    return result("GetDirect3D()", D3D_OK);
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS8* pCaps) {
    if (!pCaps)
        return result("GetDeviceCaps()", D3DERR_INVALIDCALL);
    *pCaps = config_.caps;
    return result("GetDeviceCaps()", D3D_OK);
}

HRESULT RecordingDevice::GetDisplayMode(D3DDISPLAYMODE* pMode) {
    if (!pMode)
        return result("GetDisplayMode()", D3DERR_INVALIDCALL);
    *pMode = config_.displayMode;
    return result("GetDisplayMode()", D3D_OK);
}

HRESULT RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
    if (!pParameters)
        return result("GetCreationParameters()", D3DERR_INVALIDCALL);
    *pParameters = creation_;
    return result("GetCreationParameters()", D3D_OK);
}

HRESULT RecordingDevice::SetCursorProperties(UINT XHotSpot, UINT YHotSpot,
                                             IDirect3DSurface8* pCursorBitmap) {
    const std::string line =
        (Line("SetCursorProperties") << XHotSpot << YHotSpot << nameOf(pCursorBitmap)).str();
    if (const HRESULT hr = injected("SetCursorProperties"); FAILED(hr))
        return result(line, hr);
    // With no injected failure, only a null cursor bitmap fails.
    return result(line, pCursorBitmap ? D3D_OK : D3DERR_INVALIDCALL);
}

void RecordingDevice::SetCursorPosition(int X, int Y, DWORD Flags) {
    log((Line("SetCursorPosition") << X << Y << Flags).str());
}

BOOL RecordingDevice::ShowCursor(BOOL bShow) {
    log((Line("ShowCursor") << bShow).str());
    // Like the real call, it returns the previous visibility, not the new one.
    const BOOL previous = cursorVisible_;
    cursorVisible_ = bShow != FALSE;
    return previous;
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    std::string line = "Reset()";
    // An injected failure is checked before the argument, so it leaves the device untouched.
    if (const HRESULT hr = injected("Reset"); FAILED(hr))
        return result(line, hr);
    if (!pPresentationParameters)
        return result(line, D3DERR_INVALIDCALL);
    // Video-memory objects must all be released first, the implicit ones too.
    for (TrackedObject* object : objects_) {
        const bool implicit = object == find(backBuffer_) || object == find(autoDepth_);
        if (!object->container() && object->applicationReferences() &&
            (implicit || object->pool() == D3DPOOL_DEFAULT))
            return result(line + " (" + object->name() + " is still held)", D3DERR_INVALIDCALL);
    }
    const D3DPRESENT_PARAMETERS& pp = *pPresentationParameters;
    // Same rules as the creating constructor: zero sizes and UNKNOWN format keep the current
    // values.
    if (pp.BackBufferWidth)
        config_.backBufferWidth = pp.BackBufferWidth;
    if (pp.BackBufferHeight)
        config_.backBufferHeight = pp.BackBufferHeight;
    if (pp.BackBufferFormat != D3DFMT_UNKNOWN)
        config_.backBufferFormat = pp.BackBufferFormat;
    config_.depthStencilFormat =
        pp.EnableAutoDepthStencil ? pp.AutoDepthStencilFormat : D3DFMT_UNKNOWN;
    // Every slot is emptied before the implicit surfaces are deleted, so no slot points at freed
    // surfaces. Textures, stream and indices must be set again after Reset.
    releaseBindings();
    delete find(backBuffer_);
    if (autoDepth_)
        delete find(autoDepth_);
    // Both pointers are nulled so createImplicitSurfaces starts from empty slots. When there is no
    // new depth format, autoDepth_ stays null.
    backBuffer_ = autoDepth_ = nullptr;
    createImplicitSurfaces();
    // Restores default states and sizes the viewport to the new back buffer.
    resetState();
    // A Reset ends any scene that was open.
    inScene_ = false;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND,
                                 const RGNDATA*) {
    const std::string line =
        (Line("Present") << RectText(pSourceRect) << RectText(pDestRect)).str();
    if (const HRESULT hr = injected("Present"); FAILED(hr))
        return result(line, hr);
    // Presenting inside an open scene fails.
    return result(line, inScene_ ? D3DERR_INVALIDCALL : D3D_OK);
}

HRESULT RecordingDevice::GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                                       IDirect3DSurface8** ppBackBuffer) {
    const std::string line = (Line("GetBackBuffer") << BackBuffer << int(Type)).str();
    if (const HRESULT hr = injected("GetBackBuffer"); FAILED(hr))
        return result(line, hr);
    // Only back buffer 0 exists. Type is logged but not checked.
    if (!ppBackBuffer || BackBuffer != 0)
        return result(line, D3DERR_INVALIDCALL);
    // The caller gets its own reference on the back buffer.
    backBuffer_->AddRef();
    *ppBackBuffer = backBuffer_;
    return result(line, D3D_OK);
}

void RecordingDevice::SetGammaRamp(DWORD Flags, const D3DGAMMARAMP* pRamp) {
    log((Line("SetGammaRamp") << Flags).str());
    // A null ramp is logged but leaves the stored ramp as it was.
    if (pRamp)
        gammaRamp_ = *pRamp;
}

void RecordingDevice::GetGammaRamp(D3DGAMMARAMP* pRamp) {
    log("GetGammaRamp()");
    if (pRamp)
        *pRamp = gammaRamp_;
}

// ---- resources ------------------------------------------------------------------------------

bool RecordingDevice::formatListed(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const {
    // Linear search in one of the config's format lists.
    return std::find(list.begin(), list.end(), format) != list.end();
}

HRESULT RecordingDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                       D3DFORMAT Format, D3DPOOL Pool,
                                       IDirect3DTexture8** ppTexture) {
    std::string line = (Line("CreateTexture") << Width << Height << Levels << Usage
                                              << FormatName(Format) << PoolName(Pool))
                           .str();
    // The out pointer is cleared before any check, so every failed call leaves it null.
    if (ppTexture)
        *ppTexture = nullptr;
    if (const HRESULT hr = injected("CreateTexture"); FAILED(hr))
        return result(line, hr);
    const D3DCAPS8& caps = config_.caps;
    const bool renderTarget = (Usage & D3DUSAGE_RENDERTARGET) != 0;
    const char* why = nullptr;
    // The first failing check wins and its reason goes into the log. For example, a 300×300
    // texture on a card with the POW2 cap logs "(not a power of two)".
    if (!ppTexture || Width == 0 || Height == 0)
        why = "bad arguments";
    else if (Width > caps.MaxTextureWidth || Height > caps.MaxTextureHeight)
        why = "larger than the caps allow";
    else if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
             (!powerOfTwo(Width) || !powerOfTwo(Height)))
        why = "not a power of two";
    else if (!formatListed(renderTarget ? config_.renderTargetFormats : config_.textureFormats,
                           Format))
        why = "format not supported";
    else if (renderTarget && Pool != D3DPOOL_DEFAULT)
        why = "render targets live in the default pool";
    else if (Levels > fullChain(Width, Height))
        why = "more levels than the size has";
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    // Levels 0 means the full chain when the caps allow mipmaps, otherwise a single level.
    if (Levels == 0)
        Levels = (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) ? fullChain(Width, Height) : 1;
    auto* texture = new RecordingTexture(this, Width, Height, Levels, Usage, Format, Pool);
    *ppTexture = texture;
    // Success is logged with " = " and the new object's name, so tests can refer to it in later
    // lines.
    log(line + " = " + texture->name());
    return D3D_OK;
}

HRESULT RecordingDevice::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage,
                                           D3DFORMAT Format, D3DPOOL Pool,
                                           IDirect3DCubeTexture8** ppCubeTexture) {
    std::string line = (Line("CreateCubeTexture")
                        << EdgeLength << Levels << Usage << FormatName(Format) << PoolName(Pool))
                           .str();
    if (ppCubeTexture)
        *ppCubeTexture = nullptr;
    if (const HRESULT hr = injected("CreateCubeTexture"); FAILED(hr))
        return result(line, hr);
    const D3DCAPS8& caps = config_.caps;
    const char* why = nullptr;
    // Cube maps need the CUBEMAP cap, and the edge is bounded by MaxTextureWidth. Unlike plain
    // textures, there is no power-of-two or pool check.
    if (!ppCubeTexture || EdgeLength == 0)
        why = "bad arguments";
    else if (!(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
        why = "no cube maps on this device";
    else if (EdgeLength > caps.MaxTextureWidth)
        why = "larger than the caps allow";
    else if (!formatListed((Usage & D3DUSAGE_RENDERTARGET) ? config_.renderTargetFormats
                                                           : config_.textureFormats,
                           Format))
        why = "format not supported";
    else if (Levels > fullChain(EdgeLength, EdgeLength))
        why = "more levels than the size has";
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    // Levels 0 means the full chain only with the MIPCUBEMAP cap, otherwise one level.
    if (Levels == 0)
        Levels =
            (caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) ? fullChain(EdgeLength, EdgeLength) : 1;
    auto* cube = new RecordingCubeTexture(this, EdgeLength, Levels, Usage, Format, Pool);
    *ppCubeTexture = cube;
    log(line + " = " + cube->name());
    return D3D_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                            IDirect3DVertexBuffer8** ppVertexBuffer) {
    std::string line =
        (Line("CreateVertexBuffer") << Length << Usage << hex(FVF) << PoolName(Pool)).str();
    if (ppVertexBuffer)
        *ppVertexBuffer = nullptr;
    if (const HRESULT hr = injected("CreateVertexBuffer"); FAILED(hr))
        return result(line, hr);
    // With a non-zero FVF, the buffer must hold at least one vertex. XYZ plus DIFFUSE takes 16
    // bytes, so a Length of 12 fails.
    if (!ppVertexBuffer || Length == 0 || (FVF && Length < D3DXGetFVFVertexSize(FVF)))
        return result(line, D3DERR_INVALIDCALL);
    auto* buffer = new RecordingVertexBuffer(this, Length, Usage, FVF, Pool);
    *ppVertexBuffer = buffer;
    log(line + " = " + buffer->name());
    return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                           IDirect3DIndexBuffer8** ppIndexBuffer) {
    std::string line =
        (Line("CreateIndexBuffer") << Length << Usage << FormatName(Format) << PoolName(Pool))
            .str();
    if (ppIndexBuffer)
        *ppIndexBuffer = nullptr;
    if (const HRESULT hr = injected("CreateIndexBuffer"); FAILED(hr))
        return result(line, hr);
    // Only 16- and 32-bit index formats are accepted.
    if (!ppIndexBuffer || Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
        return result(line, D3DERR_INVALIDCALL);
    auto* buffer = new RecordingIndexBuffer(this, Length, Usage, Format, Pool);
    *ppIndexBuffer = buffer;
    log(line + " = " + buffer->name());
    return D3D_OK;
}

namespace {

// Shared by the three surface constructors.
template <typename Make>
HRESULT createSurface(RecordingDevice* device, const std::string& method, const std::string& line,
                      const char* why, IDirect3DSurface8** ppSurface, Make make) {
    // The out pointer is cleared first. An injected failure takes precedence over the caller's
    // reason, and a missing out pointer replaces it. make runs only after every check passes, so a
    // failed call creates nothing.
    if (ppSurface)
        *ppSurface = nullptr;
    if (const HRESULT hr = device->injected(method); FAILED(hr))
        return device->result(line, hr);
    if (!ppSurface)
        why = "no pointer";
    if (why)
        return device->result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    RecordingSurface* surface = make();
    *ppSurface = surface;
    device->log(line + " = " + surface->name());
    return D3D_OK;
}

} // namespace

HRESULT RecordingDevice::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                            D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                                            IDirect3DSurface8** ppSurface) {
    const std::string line = (Line("CreateRenderTarget") << Width << Height << FormatName(Format)
                                                         << int(MultiSample) << Lockable)
                                 .str();
    // The first failing condition gives the logged reason. Multisampled targets are always
    // refused.
    const char* why = Width == 0 || Height == 0                            ? "empty"
                      : !formatListed(config_.renderTargetFormats, Format) ? "format not supported"
                      : MultiSample != D3DMULTISAMPLE_NONE                 ? "no multisampling"
                                                                           : nullptr;
    return createSurface(this, "CreateRenderTarget", line, why, ppSurface, [&] {
        // Explicitly created surfaces are named "surf#" with the next id, and that name appears in
        // later log lines.
        return new RecordingSurface(this, "surf#" + std::to_string(nextId()), "render target",
                                    Width, Height, Format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                    Lockable != FALSE, nullptr);
    });
}

HRESULT RecordingDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                   D3DMULTISAMPLE_TYPE MultiSample,
                                                   IDirect3DSurface8** ppSurface) {
    const std::string line = (Line("CreateDepthStencilSurface")
                              << Width << Height << FormatName(Format) << int(MultiSample))
                                 .str();
    // Depth formats are checked against depthFormats.
    const char* why = Width == 0 || Height == 0                     ? "empty"
                      : !formatListed(config_.depthFormats, Format) ? "format not supported"
                      : MultiSample != D3DMULTISAMPLE_NONE          ? "no multisampling"
                                                                    : nullptr;
    return createSurface(this, "CreateDepthStencilSurface", line, why, ppSurface, [&] {
        // Only a D16_LOCKABLE depth surface is made lockable.
        return new RecordingSurface(this, "surf#" + std::to_string(nextId()), "depth surface",
                                    Width, Height, Format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                    Format == D3DFMT_D16_LOCKABLE, nullptr);
    });
}

HRESULT RecordingDevice::CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                            IDirect3DSurface8** ppSurface) {
    const std::string line =
        (Line("CreateImageSurface") << Width << Height << FormatName(Format)).str();
    // Any format whose pixel size is known is accepted. Image surfaces live in system memory and
    // can always be locked.
    const char* why = Width == 0 || Height == 0          ? "empty"
                      : d3dx::BytesPerPixel(Format) == 0 ? "format not supported"
                                                         : nullptr;
    return createSurface(this, "CreateImageSurface", line, why, ppSurface, [&] {
        return new RecordingSurface(this, "surf#" + std::to_string(nextId()), "image surface",
                                    Width, Height, Format, 0, D3DPOOL_SYSTEMMEM, true, nullptr);
    });
}

HRESULT RecordingDevice::CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray,
                                   UINT cRects, IDirect3DSurface8* pDestinationSurface,
                                   const POINT* pDestPointsArray) {
    const std::string line =
        (Line("CopyRects") << nameOf(pSourceSurface) << cRects << nameOf(pDestinationSurface))
            .str();
    if (const HRESULT hr = injected("CopyRects"); FAILED(hr))
        return result(line, hr);
    auto* source = dynamic_cast<RecordingSurface*>(find(pSourceSurface));
    auto* dest = dynamic_cast<RecordingSurface*>(find(pDestinationSurface));
    // Both surfaces must be tracked and distinct.
    if (!source || !dest || source == dest)
        return result(line + " (bad surfaces)", D3DERR_INVALIDCALL);
    SurfaceMemory& from = source->memory();
    SurfaceMemory& to = dest->memory();
    if (from.desc.Format != to.desc.Format)
        return result(line + " (formats differ)", D3DERR_INVALIDCALL);
    if (from.locked || to.locked)
        return result(line + " (a surface is locked)", D3DERR_INVALIDCALL);
    const RECT whole{0, 0, LONG(from.desc.Width), LONG(from.desc.Height)};
    // A null rectangle array copies the whole source once, and cRects is then ignored.
    const UINT count = pSourceRectsArray ? cRects : 1;
    for (UINT i = 0; i < count; ++i) {
        const RECT r = pSourceRectsArray ? pSourceRectsArray[i] : whole;
        // Without destination points, each rectangle lands at its own position in the destination.
        const POINT p = pDestPointsArray ? pDestPointsArray[i] : POINT{r.left, r.top};
        const LONG w = r.right - r.left, h = r.bottom - r.top;
        // Each rectangle must be non-empty, inside the source, and fit inside the destination from
        // its point. Rectangles before a failing one have already been copied.
        if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > LONG(from.desc.Width) ||
            r.bottom > LONG(from.desc.Height) || p.x < 0 || p.y < 0 ||
            p.x + w > LONG(to.desc.Width) || p.y + h > LONG(to.desc.Height))
            return result(line + " (rectangle " + std::to_string(i) + " out of bounds)",
                          D3DERR_INVALIDCALL);
        // Copies row by row through at(), because the pitch can exceed width × bytes per pixel,
        // for example when extraPitchBytes is set.
        for (LONG y = 0; y < h; ++y)
            std::memcpy(to.at(UINT(p.x), UINT(p.y + y)), from.at(UINT(r.left), UINT(r.top + y)),
                        size_t(w) * from.bytesPerPixel);
    }
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::UpdateTexture(IDirect3DBaseTexture8* pSourceTexture,
                                       IDirect3DBaseTexture8* pDestinationTexture) {
    const std::string line =
        (Line("UpdateTexture") << nameOf(pSourceTexture) << nameOf(pDestinationTexture)).str();
    if (const HRESULT hr = injected("UpdateTexture"); FAILED(hr))
        return result(line, hr);
    // Only plain textures are handled, not cube textures.
    auto* source = dynamic_cast<RecordingTexture*>(find(pSourceTexture));
    auto* dest = dynamic_cast<RecordingTexture*>(find(pDestinationTexture));
    if (!source || !dest)
        return result(line + " (only textures are supported)", D3DERR_INVALIDCALL);
    const D3DSURFACE_DESC& s = source->level(0)->memory().desc;
    const D3DSURFACE_DESC& d = dest->level(0)->memory().desc;
    // The source must be system memory and the destination default pool, with equal format and
    // top-level size. The destination may not have more levels than the source.
    if (s.Pool != D3DPOOL_SYSTEMMEM || d.Pool != D3DPOOL_DEFAULT || s.Format != d.Format ||
        s.Width != d.Width || s.Height != d.Height || dest->levels() > source->levels())
        return result(line + " (needs a matching system-memory source, default-pool target)",
                      D3DERR_INVALIDCALL);
    // Copies each destination level from the source level with the same index, row by row.
    for (UINT i = 0; i < dest->levels(); ++i) {
        SurfaceMemory& from = source->level(i)->memory();
        SurfaceMemory& to = dest->level(i)->memory();
        for (UINT y = 0; y < to.desc.Height; ++y)
            std::memcpy(to.at(0, y), from.at(0, y), size_t(to.desc.Width) * to.bytesPerPixel);
    }
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetRenderTarget(IDirect3DSurface8* pRenderTarget,
                                         IDirect3DSurface8* pNewZStencil) {
    const std::string line =
        (Line("SetRenderTarget") << nameOf(pRenderTarget) << nameOf(pNewZStencil)).str();
    if (const HRESULT hr = injected("SetRenderTarget"); FAILED(hr))
        return result(line, hr);
    // A null render target keeps the current one, and only the depth surface changes.
    auto* target = pRenderTarget ? dynamic_cast<RecordingSurface*>(find(pRenderTarget))
                                 : dynamic_cast<RecordingSurface*>(find(renderTarget_));
    auto* depth = pNewZStencil ? dynamic_cast<RecordingSurface*>(find(pNewZStencil)) : nullptr;
    // A null depth pointer unbinds depth, but a non-null pointer must be tracked.
    if (!target || (pNewZStencil && !depth))
        return result(line + " (unknown surface)", D3DERR_INVALIDCALL);
    const D3DSURFACE_DESC& t = target->memory().desc;
    if (!(t.Usage & D3DUSAGE_RENDERTARGET))
        return result(line + " (not a render target)", D3DERR_INVALIDCALL);
    if (depth) {
        const D3DSURFACE_DESC& z = depth->memory().desc;
        // The depth surface must be at least as large as the target in both dimensions.
        if (!(z.Usage & D3DUSAGE_DEPTHSTENCIL) || z.Width < t.Width || z.Height < t.Height)
            return result(line + " (depth surface unusable with this target)", D3DERR_INVALIDCALL);
    }
    rebind(renderTarget_, static_cast<IDirect3DSurface8*>(target));
    rebind(depthStencil_, static_cast<IDirect3DSurface8*>(depth));
    // Changing targets resets the viewport to the whole new target.
    viewport_ = {0, 0, t.Width, t.Height, 0.0f, 1.0f};
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetRenderTarget(IDirect3DSurface8** ppRenderTarget) {
    if (!ppRenderTarget)
        return result("GetRenderTarget()", D3DERR_INVALIDCALL);
    // The caller gets its own reference on the current target.
    renderTarget_->AddRef();
    *ppRenderTarget = renderTarget_;
    return result("GetRenderTarget()", D3D_OK);
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) {
    if (!ppZStencilSurface)
        return result("GetDepthStencilSurface()", D3DERR_INVALIDCALL);
    *ppZStencilSurface = depthStencil_;
    if (!depthStencil_)
        return result("GetDepthStencilSurface()", D3DERR_NOTFOUND);
    depthStencil_->AddRef();
    return result("GetDepthStencilSurface()", D3D_OK);
}

// ---- scene, clearing, transforms, viewport, material, lights ------------------------------

HRESULT RecordingDevice::BeginScene() {
    if (const HRESULT hr = injected("BeginScene"); FAILED(hr))
        return result("BeginScene()", hr);
    // Scenes cannot nest. EndScene requires an open scene.
    if (inScene_)
        return result("BeginScene() (already in a scene)", D3DERR_INVALIDCALL);
    inScene_ = true;
    return result("BeginScene()", D3D_OK);
}

HRESULT RecordingDevice::EndScene() {
    if (const HRESULT hr = injected("EndScene"); FAILED(hr))
        return result("EndScene()", hr);
    if (!inScene_)
        return result("EndScene() (no scene begun)", D3DERR_INVALIDCALL);
    inScene_ = false;
    return result("EndScene()", D3D_OK);
}

HRESULT RecordingDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color,
                               float Z, DWORD Stencil) {
    const std::string line =
        (Line("Clear") << Count << Flags << hex(Color) << number(Z) << Stencil).str();
    if (const HRESULT hr = injected("Clear"); FAILED(hr))
        return result(line, hr);
    // Clearing depth or stencil with no depth surface bound fails before anything is written.
    if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_)
        return result(line + " (no depth buffer)", D3DERR_INVALIDCALL);
    std::vector<D3DRECT> rects;
    const D3DRECT view{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
                       LONG(viewport_.Y + viewport_.Height)};
    // A null rectangle list or a zero Count clears the whole viewport. Given rectangles are first
    // clipped to the viewport.
    if (pRects && Count)
        for (DWORD i = 0; i < Count; ++i)
            rects.push_back({std::max(pRects[i].x1, view.x1), std::max(pRects[i].y1, view.y1),
                             std::min(pRects[i].x2, view.x2), std::min(pRects[i].y2, view.y2)});
    else
        rects.push_back(view);

    // Also clamps each rectangle to the surface size. A rectangle that ends up empty or inverted
    // writes nothing.
    const auto fill = [&rects](SurfaceMemory& memory, DWORD raw) {
        for (const D3DRECT& r : rects)
            for (LONG y = std::max(0L, long(r.y1)); y < std::min<LONG>(r.y2, memory.desc.Height);
                 ++y)
                for (LONG x = std::max(0L, long(r.x1)); x < std::min<LONG>(r.x2, memory.desc.Width);
                     ++x)
                    d3dx::WriteRaw(memory.at(UINT(x), UINT(y)), memory.bytesPerPixel, raw);
    };
    if (Flags & D3DCLEAR_TARGET) {
        SurfaceMemory& target = dynamic_cast<RecordingSurface*>(find(renderTarget_))->memory();
        // The colour is decoded as A8R8G8B8 and re-encoded in the target's own layout. A target
        // format with no known layout is left unchanged.
        if (const d3dx::PixelLayout* layout = d3dx::FindLayout(target.desc.Format)) {
            const d3dx::PixelLayout& argb = *d3dx::FindLayout(D3DFMT_A8R8G8B8);
            fill(target, d3dx::Encode(*layout, d3dx::Decode(argb, Color)));
        }
    }
    if (Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        SurfaceMemory& depth = dynamic_cast<RecordingSurface*>(find(depthStencil_))->memory();
        // Z is clamped to 0..1 before scaling. For D16, 0.5 gives 0.5 × 65535 + 0.5 = 32768 after
        // truncation.
        const float z = std::clamp(Z, 0.0f, 1.0f);
        DWORD raw = 0;
        switch (depth.desc.Format) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            raw = DWORD(z * 65535.0f + 0.5f);
            break;
        case D3DFMT_D32:
            raw = DWORD(double(z) * 4294967295.0 + 0.5);
            break;
        default: // 24-bit depth in the high bits, stencil in the low byte
            // For example, Z = 1 with Stencil 0x12 gives 0xFFFFFF << 8 | 0x12 = 0xFFFFFF12.
            raw = (DWORD(z * 16777215.0f + 0.5f) << 8) | (Stencil & 0xFF);
            break;
        }
        fill(depth, raw);
    }
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    const std::string line = (Line("SetTransform") << TransformName(State)).str();
    if (const HRESULT hr = injected("SetTransform"); FAILED(hr))
        return result(line, hr);
    if (!pMatrix)
        return result(line, D3DERR_INVALIDCALL);
    // The matrix is copied, so the caller's storage may change afterwards.
    transforms_[DWORD(State)] = *pMatrix;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    const std::string line = (Line("GetTransform") << TransformName(State)).str();
    if (!pMatrix)
        return result(line, D3DERR_INVALIDCALL);
    *pMatrix = transform(State);
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    const std::string line = (Line("MultiplyTransform") << TransformName(State)).str();
    // Unlike most setters, it consults no injected failures.
    if (!pMatrix)
        return result(line, D3DERR_INVALIDCALL);
    // The new matrix first: pMatrix × current.
    const D3DMATRIX current = transform(State);
    // Row-vector order, so pMatrix is applied before the current matrix. With nothing set, current
    // is identity and the result equals pMatrix.
    D3DMATRIX product;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += pMatrix->m[i][k] * current.m[k][j];
            product.m[i][j] = sum;
        }
    transforms_[DWORD(State)] = product;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT8* pViewport) {
    // A null viewport is logged without values, because there are none to print.
    if (!pViewport)
        return result("SetViewport()", D3DERR_INVALIDCALL);
    const D3DVIEWPORT8& v = *pViewport;
    const std::string line = (Line("SetViewport") << v.X << v.Y << v.Width << v.Height
                                                  << number(v.MinZ) << number(v.MaxZ))
                                 .str();
    if (const HRESULT hr = injected("SetViewport"); FAILED(hr))
        return result(line, hr);
    D3DSURFACE_DESC target{};
    renderTarget_->GetDesc(&target);
    // The viewport must fit the bound render target, with 0 ≤ MinZ ≤ MaxZ ≤ 1. On a 1024-wide
    // target, X = 800 with Width = 300 reaches 1100 and fails.
    if (v.X + v.Width > target.Width || v.Y + v.Height > target.Height || v.MinZ < 0.0f ||
        v.MaxZ > 1.0f || v.MinZ > v.MaxZ)
        return result(line + " (outside the render target)", D3DERR_INVALIDCALL);
    viewport_ = v;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT8* pViewport) {
    if (!pViewport)
        return result("GetViewport()", D3DERR_INVALIDCALL);
    *pViewport = viewport_;
    return result("GetViewport()", D3D_OK);
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* pMaterial) {
    if (const HRESULT hr = injected("SetMaterial"); FAILED(hr))
        return result("SetMaterial()", hr);
    if (!pMaterial)
        return result("SetMaterial()", D3DERR_INVALIDCALL);
    material_ = *pMaterial;
    return result("SetMaterial()", D3D_OK);
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL8* pMaterial) {
    if (!pMaterial)
        return result("GetMaterial()", D3DERR_INVALIDCALL);
    *pMaterial = material_;
    return result("GetMaterial()", D3D_OK);
}

HRESULT RecordingDevice::SetLight(DWORD Index, const D3DLIGHT8* pLight) {
    const std::string line = (Line("SetLight") << Index).str();
    if (const HRESULT hr = injected("SetLight"); FAILED(hr))
        return result(line, hr);
    if (!pLight)
        return result(line, D3DERR_INVALIDCALL);
    lights_[Index] = *pLight;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetLight(DWORD Index, D3DLIGHT8* pLight) {
    const std::string line = (Line("GetLight") << Index).str();
    // A light that was never set or enabled makes GetLight fail.
    const D3DLIGHT8* stored = light(Index);
    if (!pLight || !stored)
        return result(line, D3DERR_INVALIDCALL);
    *pLight = *stored;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::LightEnable(DWORD Index, BOOL Enable) {
    const std::string line = (Line("LightEnable") << Index << Enable).str();
    if (const HRESULT hr = injected("LightEnable"); FAILED(hr))
        return result(line, hr);
    if (!light(Index)) {
        // Enabling a light never set creates the default one: white,
        // directional, pointing along +z.
        D3DLIGHT8 defaults{};
        defaults.Type = D3DLIGHT_DIRECTIONAL;
        defaults.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        defaults.Direction = {0.0f, 0.0f, 1.0f};
        lights_[Index] = defaults;
    }
    // Disabling an unset light still creates the default light first.
    lightEnabled_[Index] = Enable != FALSE;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetLightEnable(DWORD Index, BOOL* pEnable) {
    const std::string line = (Line("GetLightEnable") << Index).str();
    // A light that does not exist fails rather than reading as disabled.
    if (!pEnable || !light(Index))
        return result(line, D3DERR_INVALIDCALL);
    *pEnable = lightEnabled(Index) ? TRUE : FALSE;
    return result(line, D3D_OK);
}

// ---- render and stage states, textures, validation ---------------------------------------

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    // Colour-valued render states are logged in hex, all others in decimal.
    const std::string line = (Line("SetRenderState")
                              << RenderStateName(State)
                              << (IsColourRenderState(State) ? hex(Value) : std::to_string(Value)))
                                 .str();
    if (const HRESULT hr = injected("SetRenderState"); FAILED(hr))
        return result(line, hr);
    // The range check comes after logging, so an invalid state still leaves its line in the log.
    if (unsigned(State) >= D3D_RENDERSTATE_COUNT)
        return result(line, D3DERR_INVALIDCALL);
    renderStates_[State] = Value;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    const std::string line = (Line("GetRenderState") << RenderStateName(State)).str();
    if (!pValue || unsigned(State) >= D3D_RENDERSTATE_COUNT)
        return result(line, D3DERR_INVALIDCALL);
    *pValue = renderStates_[State];
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) {
    const std::string line = (Line("GetTexture") << Stage).str();
    if (!ppTexture || Stage >= D3D_MAX_TEXTURE_STAGES)
        return result(line, D3DERR_INVALIDCALL);
    *ppTexture = textures_[Stage];
    // Only a bound texture gains a reference. An empty stage returns null with D3D_OK.
    if (*ppTexture)
        (*ppTexture)->AddRef();
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) {
    const std::string line = (Line("SetTexture") << Stage << nameOf(pTexture)).str();
    if (const HRESULT hr = injected("SetTexture"); FAILED(hr))
        return result(line, hr);
    // Textures that the device does not track are refused.
    if (Stage >= D3D_MAX_TEXTURE_STAGES || (pTexture && !find(pTexture)))
        return result(line, D3DERR_INVALIDCALL);
    rebind(textures_[Stage], pTexture);
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                              DWORD* pValue) {
    const std::string line = (Line("GetTextureStageState") << Stage << StageStateName(Type)).str();
    if (!pValue || Stage >= D3D_MAX_TEXTURE_STAGES || unsigned(Type) >= D3D_TEXTURESTAGESTATE_COUNT)
        return result(line, D3DERR_INVALIDCALL);
    *pValue = stageStates_[Stage][Type];
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                              DWORD Value) {
    // Border colours are logged in hex, all other stage values in decimal.
    const std::string line = (Line("SetTextureStageState")
                              << Stage << StageStateName(Type)
                              << (Type == D3DTSS_BORDERCOLOR ? hex(Value) : std::to_string(Value)))
                                 .str();
    if (const HRESULT hr = injected("SetTextureStageState"); FAILED(hr))
        return result(line, hr);
    if (Stage >= D3D_MAX_TEXTURE_STAGES || unsigned(Type) >= D3D_TEXTURESTAGESTATE_COUNT)
        return result(line, D3DERR_INVALIDCALL);
    stageStates_[Stage][Type] = Value;
    return result(line, D3D_OK);
}

// An injected failure skips validation altogether. Otherwise a test-supplied validator_ wins over
// the caps-based host::ValidateStages. passes is reported only on success and is 0 otherwise.
HRESULT RecordingDevice::ValidateDevice(DWORD* pNumPasses) {
    DWORD passes = 0;
    HRESULT hr = injected("ValidateDevice");
    if (SUCCEEDED(hr)) {
        if (validator_) {
            hr = validator_(*this, &passes);
        } else {
            DWORD states[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT];
            bool bound[D3D_MAX_TEXTURE_STAGES];
            stageTable(states, bound);
            hr = host::ValidateStages(config_.caps, states, bound, &passes);
        }
    }
    if (pNumPasses)
        *pNumPasses = SUCCEEDED(hr) ? passes : 0;
    return result("ValidateDevice()", hr);
}

// ---- drawing ----------------------------------------------------------------------------------

HRESULT RecordingDevice::recordDraw(const std::string& line, D3DPRIMITIVETYPE type,
                                    UINT primitiveCount, const BYTE* vertexData, UINT stride,
                                    UINT firstVertex, UINT vertexCount,
                                    const std::vector<UINT>& indices) {
    // Snapshots everything a draw depends on, so tests can inspect the state of each draw even
    // after later calls change it. The vertex shader handle is recorded as the FVF.
    DrawRecord record;
    record.call = line;
    record.type = type;
    record.primitiveCount = primitiveCount;
    record.vertexCount = vertexCount;
    record.fvf = vertexShader_;
    record.stride = stride;
    // Copies only the drawn range of vertices, [firstVertex, firstVertex + vertexCount), in units
    // of stride.
    record.vertices.assign(vertexData + size_t(firstVertex) * stride,
                           vertexData + size_t(firstVertex + vertexCount) * stride);
    record.indices = indices;
    record.inScene = inScene_;
    std::copy(std::begin(renderStates_), std::end(renderStates_), record.renderStates);
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        std::copy(stageStates_[s], stageStates_[s] + D3D_TEXTURESTAGESTATE_COUNT,
                  record.stageStates[s]);
        record.textures[s] = textures_[s];
        record.textureTransforms[s] = transform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s));
    }
    record.world = transform(D3DTS_WORLD);
    record.view = transform(D3DTS_VIEW);
    record.projection = transform(D3DTS_PROJECTION);
    record.material = material_;
    record.viewport = viewport_;
    draws_.push_back(std::move(record));
    return result(line, D3D_OK);
}

namespace {

// Why a draw with this format and stride cannot work, or nullptr.
const char* formatProblem(DWORD fvf, UINT stride, UINT primitiveCount, UINT vertexCount) {
    // The vertex shader handle is read as an FVF, with 0 meaning none. The stride must equal that
    // FVF's vertex size exactly.
    if (fvf == 0)
        return "no vertex format set";
    if (stride != D3DXGetFVFVertexSize(fvf))
        return "stride differs from the vertex format's size";
    if (primitiveCount == 0 || vertexCount == 0)
        return "nothing to draw";
    return nullptr;
}

} // namespace

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                       UINT PrimitiveCount) {
    const std::string line =
        (Line("DrawPrimitive") << PrimitiveName(PrimitiveType) << StartVertex << PrimitiveCount)
            .str();
    if (const HRESULT hr = injected("DrawPrimitive"); FAILED(hr))
        return result(line, hr);
    const UINT count = vertexCountOf(PrimitiveType, PrimitiveCount);
    auto* buffer = dynamic_cast<RecordingVertexBuffer*>(find(stream_));
    // Checks run in a fixed order, and the first failure gives the logged reason.
    const char* why = !buffer ? "no stream source"
                              : formatProblem(vertexShader_, streamStride_, PrimitiveCount, count);
    if (!why && buffer->memory().lockCount)
        why = "vertex buffer locked";
    // A triangle list of 2 primitives needs 6 vertices. With stride 16 and StartVertex 4, the
    // buffer must hold 160 bytes.
    if (!why && size_t(StartVertex + count) * streamStride_ > buffer->memory().bytes.size())
        why = "vertices beyond the buffer";
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    return recordDraw(line, PrimitiveType, PrimitiveCount, buffer->memory().bytes.data(),
                      streamStride_, StartVertex, count, {});
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex,
                                              UINT NumVertices, UINT startIndex, UINT primCount) {
    const std::string line =
        (Line("DrawIndexedPrimitive")
         << PrimitiveName(PrimitiveType) << minIndex << NumVertices << startIndex << primCount)
            .str();
    if (const HRESULT hr = injected("DrawIndexedPrimitive"); FAILED(hr))
        return result(line, hr);
    const UINT count = vertexCountOf(PrimitiveType, primCount);
    auto* vb = dynamic_cast<RecordingVertexBuffer*>(find(stream_));
    auto* ib = dynamic_cast<RecordingIndexBuffer*>(find(indices_));
    const char* why = !vb   ? "no stream source"
                      : !ib ? "no index buffer"
                            : formatProblem(vertexShader_, streamStride_, primCount, count);
    // Computed even without an index buffer. It is used only once why is still null, which means
    // ib exists.
    const UINT indexSize = ib && ib->format() == D3DFMT_INDEX32 ? 4 : 2;
    if (!why && (vb->memory().lockCount || ib->memory().lockCount))
        why = "a buffer is locked";
    // The index buffer must hold startIndex + count indices.
    if (!why && size_t(startIndex + count) * indexSize > ib->memory().bytes.size())
        why = "indices beyond the index buffer";
    // The vertex buffer must hold vertices up to baseVertexIndex_ + minIndex + NumVertices.
    if (!why && size_t(baseVertexIndex_ + minIndex + NumVertices) * streamStride_ >
                    vb->memory().bytes.size())
        why = "vertex range beyond the vertex buffer";
    std::vector<UINT> rebased;
    if (!why) {
        // Indices are rebased to minIndex so they address the recorded vertex copy, which starts
        // at baseVertexIndex_ + minIndex. With minIndex 10 and NumVertices 4, index 12 becomes 2
        // and index 14 is refused.
        rebased = readIndices(ib->memory().bytes.data(), ib->format(), startIndex, count);
        for (UINT& index : rebased) {
            if (index < minIndex || index >= minIndex + NumVertices) {
                why = "an index lies outside minIndex .. minIndex + NumVertices - 1";
                break;
            }
            index -= minIndex;
        }
    }
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    return recordDraw(line, PrimitiveType, primCount, vb->memory().bytes.data(), streamStride_,
                      baseVertexIndex_ + minIndex, NumVertices, rebased);
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                         const void* pVertexStreamZeroData,
                                         UINT VertexStreamZeroStride) {
    const std::string line = (Line("DrawPrimitiveUP") << PrimitiveName(PrimitiveType)
                                                      << PrimitiveCount << VertexStreamZeroStride)
                                 .str();
    if (const HRESULT hr = injected("DrawPrimitiveUP"); FAILED(hr))
        return result(line, hr);
    const UINT count = vertexCountOf(PrimitiveType, PrimitiveCount);
    // Vertices are read from user memory starting at vertex 0.
    const char* why = !pVertexStreamZeroData ? "no vertices"
                                             : formatProblem(vertexShader_, VertexStreamZeroStride,
                                                             PrimitiveCount, count);
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    // Drawing from user memory unsets stream 0.
    rebind(stream_, static_cast<IDirect3DVertexBuffer8*>(nullptr));
    // After this, DrawPrimitive fails with "no stream source" until SetStreamSource is called
    // again.
    streamStride_ = 0;
    return recordDraw(line, PrimitiveType, PrimitiveCount,
                      static_cast<const BYTE*>(pVertexStreamZeroData), VertexStreamZeroStride, 0,
                      count, {});
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                                UINT NumVertexIndices, UINT PrimitiveCount,
                                                const void* pIndexData, D3DFORMAT IndexDataFormat,
                                                const void* pVertexStreamZeroData,
                                                UINT VertexStreamZeroStride) {
    const std::string line =
        (Line("DrawIndexedPrimitiveUP")
         << PrimitiveName(PrimitiveType) << MinVertexIndex << NumVertexIndices << PrimitiveCount
         << FormatName(IndexDataFormat) << VertexStreamZeroStride)
            .str();
    if (const HRESULT hr = injected("DrawIndexedPrimitiveUP"); FAILED(hr))
        return result(line, hr);
    const UINT count = vertexCountOf(PrimitiveType, PrimitiveCount);
    const char* why =
        !pIndexData || !pVertexStreamZeroData ? "no data"
        : IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32
            ? "bad index format"
            : formatProblem(vertexShader_, VertexStreamZeroStride, PrimitiveCount, count);
    std::vector<UINT> rebased;
    if (!why) {
        // Indices are read from the start of the user's index data.
        rebased = readIndices(static_cast<const BYTE*>(pIndexData), IndexDataFormat, 0, count);
        for (UINT& index : rebased) {
            if (index < MinVertexIndex || index >= MinVertexIndex + NumVertexIndices) {
                why = "an index lies outside MinVertexIndex .. MinVertexIndex + NumVertices - 1";
                break;
            }
            index -= MinVertexIndex;
        }
    }
    if (why)
        return result(line + " (" + why + ")", D3DERR_INVALIDCALL);
    // Drawing from user memory unsets stream 0 and the indices.
    rebind(stream_, static_cast<IDirect3DVertexBuffer8*>(nullptr));
    rebind(indices_, static_cast<IDirect3DIndexBuffer8*>(nullptr));
    streamStride_ = 0;
    // The recorded vertex copy starts at MinVertexIndex, matching the rebased indices.
    baseVertexIndex_ = 0;
    return recordDraw(line, PrimitiveType, PrimitiveCount,
                      static_cast<const BYTE*>(pVertexStreamZeroData), VertexStreamZeroStride,
                      MinVertexIndex, NumVertexIndices, rebased);
}

HRESULT RecordingDevice::SetVertexShader(DWORD Handle) {
    const std::string line = (Line("SetVertexShader") << hex(Handle)).str();
    if (const HRESULT hr = injected("SetVertexShader"); FAILED(hr))
        return result(line, hr);
    // Any handle is accepted. The draw calls read it as an FVF through formatProblem.
    vertexShader_ = Handle;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetVertexShader(DWORD* pHandle) {
    if (!pHandle)
        return result("GetVertexShader()", D3DERR_INVALIDCALL);
    *pHandle = vertexShader_;
    return result("GetVertexShader()", D3D_OK);
}

HRESULT RecordingDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData,
                                         UINT Stride) {
    const std::string line =
        (Line("SetStreamSource") << StreamNumber << nameOf(pStreamData) << Stride).str();
    if (const HRESULT hr = injected("SetStreamSource"); FAILED(hr))
        return result(line, hr);
    // Only stream 0 exists, and buffers the device does not track are refused.
    if (StreamNumber != 0 || (pStreamData && !find(pStreamData)))
        return result(line, D3DERR_INVALIDCALL);
    rebind(stream_, pStreamData);
    // Unbinding also zeroes the stride.
    streamStride_ = pStreamData ? Stride : 0;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                                         UINT* pStride) {
    const std::string line = (Line("GetStreamSource") << StreamNumber).str();
    if (!ppStreamData || !pStride || StreamNumber != 0)
        return result(line, D3DERR_INVALIDCALL);
    *ppStreamData = stream_;
    *pStride = streamStride_;
    if (stream_)
        stream_->AddRef();
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) {
    const std::string line = (Line("SetIndices") << nameOf(pIndexData) << BaseVertexIndex).str();
    if (const HRESULT hr = injected("SetIndices"); FAILED(hr))
        return result(line, hr);
    if (pIndexData && !find(pIndexData))
        return result(line, D3DERR_INVALIDCALL);
    rebind(indices_, pIndexData);
    // The base index is stored even when pIndexData is null.
    baseVertexIndex_ = BaseVertexIndex;
    return result(line, D3D_OK);
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) {
    if (!ppIndexData || !pBaseVertexIndex)
        return result("GetIndices()", D3DERR_INVALIDCALL);
    *ppIndexData = indices_;
    *pBaseVertexIndex = baseVertexIndex_;
    // Only a bound index buffer gains a reference for the caller.
    if (indices_)
        indices_->AddRef();
    return result("GetIndices()", D3D_OK);
}

} // namespace testsupport
