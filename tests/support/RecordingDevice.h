// A Direct3D 8 device for tests: it keeps every state the way a real device
// does (with the Direct3D defaults), keeps the bytes of every buffer, texture
// and surface in memory so that locks work, logs each call as one line of
// text, and can be told to fail chosen calls.
//
//     testsupport::RecordingDevice device;            // full caps
//     device.useReducedCaps();                          // optional
//     engineCode(&device);                              // as IDirect3DDevice8*
//     EXPECT_EQ(device.renderState(D3DRS_ZWRITEENABLE), 0u);
//     EXPECT_EQ(device.countCalls("DrawIndexedPrimitive("), 1u);
//     EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
//
// Call lines look like
//     SetRenderState(ZWRITEENABLE, 0)
//     SetTextureStageState(0, COLOROP, 4)
//     SetTexture(0, tex#3)
//     DrawIndexedPrimitive(TRIANGLELIST, 0, 24, 0, 12)
//     CreateVertexBuffer(768, 0, 0x112, MANAGED) = vb#2
//     tex#3.LockRect(0, 0) = D3DERR_INVALIDCALL
// Values are decimal except colours and FVF codes (0x...); objects are named
// by kind and creation number (tex, cube, vb, ib, surf) and the implicit
// back buffer and depth buffer are "backbuffer" and "depthbuffer".  A call
// that fails ends with " = " and the result's name.
//
// Reference counts are those of Direct3D 8: creation gives one reference,
// Get* methods that return an object add one, and the device holds one on
// every object bound to it (textures, stream source, indices, render target
// and depth buffer) until it is unbound or the device is released.  Objects
// the device holds only for its bindings do not count as leaks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <d3d8.h>

#include "tests/support/DeviceConfig.h"

namespace testsupport {

class RecordingDirect3D;
class TrackedObject;

// Everything a draw call used, captured when it was made.
struct DrawRecord {
    std::string call; // the call's log line
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    UINT vertexCount = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    // The vertices the draw reads: for indexed draws from the lowest index it
    // may use (minIndex), with the indices rebased to them.
    std::vector<BYTE> vertices;
    std::vector<UINT> indices; // empty for non-indexed draws
    bool inScene = false;
    DWORD renderStates[D3D_RENDERSTATE_COUNT] = {};
    DWORD stageStates[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT] = {};
    // Identity only; the objects may be gone by the time a test looks.
    IDirect3DBaseTexture8* textures[D3D_MAX_TEXTURE_STAGES] = {};
    D3DMATRIX world{}, view{}, projection{};
    D3DMATRIX textureTransforms[D3D_MAX_TEXTURE_STAGES] = {};
    D3DMATERIAL8 material{};
    D3DVIEWPORT8 viewport{};
};

// The memory behind a surface or texture level, for tests that look at
// pixels without locking.
struct SurfaceView {
    D3DSURFACE_DESC desc{};
    const BYTE* bits = nullptr; // nullptr when the object is unknown
    INT pitch = 0;
};

class RecordingDevice final : public IDirect3DDevice8 {
public:
    // A device of its own with the full-caps preset; the test owns it (the
    // last Release leaves it in place, unbound).
    RecordingDevice();
    explicit RecordingDevice(const DeviceConfig& config);
    ~RecordingDevice() override;
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    // ---- configuration ------------------------------------------------------------
    // Changes apply to the calls that follow.
    DeviceConfig& config() { return config_; }
    const DeviceConfig& config() const { return config_; }
    void setCaps(const D3DCAPS8& caps) { config_.caps = caps; }
    void useReducedCaps() { config_ = DeviceConfig::Reduced(); }

    // The nth call from now (1 = the next one) of the named method fails with
    // hr and has no effect.  Methods of resources count too ("LockRect",
    // "Lock").  Several failures may be pending for one method.
    void failCall(const std::string& method, int nth = 1, HRESULT hr = E_FAIL);
    // Every call of the method fails until clearFailures.
    void failAlways(const std::string& method, HRESULT hr = E_FAIL);
    void clearFailures();

    // Replaces the judgement of ValidateDevice (by default the device's caps
    // against the current stage states and textures).
    using Validator = std::function<HRESULT(const RecordingDevice&, DWORD* passes)>;
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // What TestCooperativeLevel answers (D3D_OK, D3DERR_DEVICELOST, ...).
    void setCooperativeLevel(HRESULT hr) { cooperativeLevel_ = hr; }

    // ---- the call log -------------------------------------------------------------
    const std::vector<std::string>& calls() const { return calls_; }
    // The lines that start with prefix, in order.
    std::vector<std::string> calls(const std::string& prefix) const;
    size_t countCalls(const std::string& prefix) const;
    const std::vector<DrawRecord>& draws() const { return draws_; }
    // Forgets the log and the draw records (the state stays).
    void clearCalls();
    // The log name of an object ("tex#3"), "NULL" for nullptr, "?" if unknown.
    std::string nameOf(const IUnknown* object) const;

    // ---- the state ----------------------------------------------------------------
    DWORD renderState(D3DRENDERSTATETYPE state) const;
    DWORD stageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    const D3DMATRIX& transform(D3DTRANSFORMSTATETYPE type) const;
    IDirect3DBaseTexture8* texture(DWORD stage) const;
    IDirect3DVertexBuffer8* streamSource(UINT* stride = nullptr) const;
    IDirect3DIndexBuffer8* indices(UINT* baseVertexIndex = nullptr) const;
    DWORD vertexShader() const { return vertexShader_; }
    const D3DMATERIAL8& material() const { return material_; }
    // nullptr for a light never set.
    const D3DLIGHT8* light(DWORD index) const;
    bool lightEnabled(DWORD index) const;
    const D3DVIEWPORT8& viewport() const { return viewport_; }
    const D3DGAMMARAMP& gammaRamp() const { return gammaRamp_; }
    IDirect3DSurface8* renderTarget() const { return renderTarget_; }
    IDirect3DSurface8* depthStencil() const { return depthStencil_; }
    IDirect3DSurface8* backBuffer() const;
    bool inScene() const { return inScene_; }
    bool cursorVisible() const { return cursorVisible_; }
    // The stage states as one table and which stages have a texture, the
    // form ValidateDevice judges.
    void stageTable(DWORD states[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT],
                    bool textureBound[D3D_MAX_TEXTURE_STAGES]) const;

    // ---- objects ------------------------------------------------------------------
    // Objects the application (not only the device's bindings) still holds.
    size_t liveObjectCount() const;
    // One line per such object: name, description and reference counts.
    std::string leakReport() const;
    ULONG refCount() const { return references_; }
    SurfaceView surfaceData(IDirect3DSurface8* surface) const;
    SurfaceView textureData(IDirect3DBaseTexture8* texture, UINT level,
                            D3DCUBEMAP_FACES face = D3DCUBEMAP_FACE_POSITIVE_X) const;
    const BYTE* bufferData(IUnknown* buffer, UINT* size = nullptr) const;

    // ---- IUnknown -----------------------------------------------------------------
    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ---- IDirect3DDevice8 ---------------------------------------------------------
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D8** ppD3D8) override;
    HRESULT GetDeviceCaps(D3DCAPS8* pCaps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* pMode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot,
                                IDirect3DSurface8* pCursorBitmap) override;
    void SetCursorPosition(int X, int Y, DWORD Flags) override;
    BOOL ShowCursor(BOOL bShow) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface8** ppBackBuffer) override;
    void SetGammaRamp(DWORD Flags, const D3DGAMMARAMP* pRamp) override;
    void GetGammaRamp(D3DGAMMARAMP* pRamp) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                          D3DPOOL Pool, IDirect3DTexture8** ppTexture) override;
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DCubeTexture8** ppCubeTexture) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer8** ppVertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer8** ppIndexBuffer) override;
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                               D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                               IDirect3DSurface8** ppSurface) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                      D3DMULTISAMPLE_TYPE MultiSample,
                                      IDirect3DSurface8** ppSurface) override;
    HRESULT CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format,
                               IDirect3DSurface8** ppSurface) override;
    HRESULT CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray, UINT cRects,
                      IDirect3DSurface8* pDestinationSurface,
                      const POINT* pDestPointsArray) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* pSourceTexture,
                          IDirect3DBaseTexture8* pDestinationTexture) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* pRenderTarget,
                            IDirect3DSurface8* pNewZStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** ppRenderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL8* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) override;
    HRESULT GetLight(DWORD Index, D3DLIGHT8* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                 DWORD* pValue) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT ValidateDevice(DWORD* pNumPasses) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                          UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex, UINT NumVertices,
                                 UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                            const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                   UINT NumVertexIndices, UINT PrimitiveCount,
                                   const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData,
                                   UINT VertexStreamZeroStride) override;
    HRESULT SetVertexShader(DWORD Handle) override;
    HRESULT GetVertexShader(DWORD* pHandle) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) override;

    // ---- used by the device's own objects -----------------------------------------
    void log(const std::string& line);
    // The injected failure for this call of the method, or S_OK.
    HRESULT injected(const std::string& method);
    // Logs "line" or "line = ERROR" and returns hr.
    HRESULT result(const std::string& line, HRESULT hr);
    void adopt(TrackedObject* object);
    void forget(TrackedObject* object);
    TrackedObject* find(const IUnknown* object) const;
    int nextId() { return ++lastId_; }

private:
    friend class RecordingDirect3D;
    RecordingDevice(const DeviceConfig& config, RecordingDirect3D* parent,
                    const D3DDEVICE_CREATION_PARAMETERS& creation,
                    const D3DPRESENT_PARAMETERS& present);

    void resetState();
    void createImplicitSurfaces();
    void releaseBindings();
    template <typename T> void rebind(T*& slot, T* object);
    bool formatListed(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const;
    // Checks and captures a draw; returns the failure or S_OK.
    HRESULT recordDraw(const std::string& line, D3DPRIMITIVETYPE type, UINT primitiveCount,
                       const BYTE* vertexData, UINT stride, UINT firstVertex, UINT vertexCount,
                       const std::vector<UINT>& indices);

    struct Failure {
        int countdown; // 0 = always
        HRESULT hr;
    };

    DeviceConfig config_;
    RecordingDirect3D* parent_ = nullptr; // heap-owned devices of a RecordingDirect3D
    std::unique_ptr<RecordingDirect3D> ownDirect3D_;
    D3DDEVICE_CREATION_PARAMETERS creation_{};
    ULONG references_ = 1;
    bool heapOwned_ = false;

    std::vector<std::string> calls_;
    std::vector<DrawRecord> draws_;
    std::multimap<std::string, Failure> failures_;
    Validator validator_;
    HRESULT cooperativeLevel_ = D3D_OK;
    int lastId_ = 0;
    std::vector<TrackedObject*> objects_;

    DWORD renderStates_[D3D_RENDERSTATE_COUNT] = {};
    DWORD stageStates_[D3D_MAX_TEXTURE_STAGES][D3D_TEXTURESTAGESTATE_COUNT] = {};
    std::map<DWORD, D3DMATRIX> transforms_;
    D3DMATERIAL8 material_{};
    std::map<DWORD, D3DLIGHT8> lights_;
    std::map<DWORD, bool> lightEnabled_;
    D3DVIEWPORT8 viewport_{};
    D3DGAMMARAMP gammaRamp_{};
    IDirect3DBaseTexture8* textures_[D3D_MAX_TEXTURE_STAGES] = {};
    IDirect3DVertexBuffer8* stream_ = nullptr;
    UINT streamStride_ = 0;
    IDirect3DIndexBuffer8* indices_ = nullptr;
    UINT baseVertexIndex_ = 0;
    DWORD vertexShader_ = 0;
    IDirect3DSurface8* backBuffer_ = nullptr;   // owned by the device
    IDirect3DSurface8* autoDepth_ = nullptr;    // owned by the device
    IDirect3DSurface8* renderTarget_ = nullptr; // bound
    IDirect3DSurface8* depthStencil_ = nullptr; // bound
    bool inScene_ = false;
    bool cursorVisible_ = false;
};

// Answers the device's adapter questions from a DeviceConfig and creates
// RecordingDevices (heap objects that live until their last Release).
class RecordingDirect3D final : public IDirect3D8 {
public:
    explicit RecordingDirect3D(const DeviceConfig& config = DeviceConfig::Full());
    ~RecordingDirect3D() override = default;

    DeviceConfig& config() { return config_; }
    ULONG refCount() const { return references_; }

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override;
    ULONG AddRef() override;
    ULONG Release() override;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                 D3DADAPTER_IDENTIFIER8* pIdentifier) override;
    UINT GetAdapterModeCount(UINT Adapter) override;
    HRESULT EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat,
                            D3DFORMAT BackBufferFormat, BOOL Windowed) override;
    HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                              DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat,
                                       BOOL Windowed, D3DMULTISAMPLE_TYPE MultiSampleType) override;
    HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                   D3DFORMAT RenderTargetFormat,
                                   D3DFORMAT DepthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) override;
    HMONITOR GetAdapterMonitor(UINT Adapter) override;
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                         DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice8** ppReturnedDeviceInterface) override;

    // What CreateDevice answers when it fails on purpose (D3D_OK: it works).
    HRESULT createDeviceResult = D3D_OK;

    // The device that asks (a device of its own answers from its config).
    void attach(RecordingDevice* device) { device_ = device; }

private:
    const DeviceConfig& current() const;

    DeviceConfig config_;
    RecordingDevice* device_ = nullptr;
    ULONG references_ = 1;
};

} // namespace testsupport
