/*
 * Stands in for the IDirect3D8 adapter interface in tests and answers every query from a
 * DeviceConfig: the copy taken at construction, or the device's own config once device_ is set.
 * Only adapter 0 exists, and any other index is rejected or yields zero or null. Capability checks
 * are answered from the config's format lists and caps, and they accept only the HAL device type
 * and no multisampling. CreateDevice hands out a RecordingDevice built from the current config
 * unless the test has set createDeviceResult to a failure code.
 */
#include <algorithm>

#include "tests/support/RecordingDevice.h"

namespace testsupport {

RecordingDirect3D::RecordingDirect3D(const DeviceConfig& config) : config_(config) {}

const DeviceConfig& RecordingDirect3D::current() const {
    // Once device_ is set, its config takes over from the copy made in the constructor, so every
    // query below follows the device's config.
    return device_ ? device_->config() : config_;
}

HRESULT RecordingDirect3D::QueryInterface(REFIID riid, void** ppvObj) {
    if (!ppvObj)
        return E_POINTER;
    // Only IDirect3D8 is answered; even IUnknown gets E_NOINTERFACE with the output cleared.
    if (riid == IID_IDirect3D8) {
        AddRef();
        *ppvObj = static_cast<IDirect3D8*>(this);
        return S_OK;
    }
    *ppvObj = nullptr;
    return E_NOINTERFACE;
}

ULONG RecordingDirect3D::AddRef() {
    return ++references_;
}

// The object belongs to the test (or to its device): the count only reports.
ULONG RecordingDirect3D::Release() {
    // Stops at zero instead of wrapping around, and reaching zero never deletes the object.
    return references_ ? --references_ : 0;
}

UINT RecordingDirect3D::GetAdapterCount() {
    return 1;
}

HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT Adapter, DWORD,
                                                D3DADAPTER_IDENTIFIER8* pIdentifier) {
    if (Adapter != 0 || !pIdentifier)
        return D3DERR_INVALIDCALL;
    *pIdentifier = current().identifier;
    return D3D_OK;
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT Adapter) {
    return Adapter == 0 ? UINT(current().modes.size()) : 0;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || !pMode || Mode >= current().modes.size())
        return D3DERR_INVALIDCALL;
    *pMode = current().modes[Mode];
    return D3D_OK;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || !pMode)
        return D3DERR_INVALIDCALL;
    *pMode = current().displayMode;
    return D3D_OK;
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType,
                                           D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
                                           BOOL) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // Accepts X8R8G8B8 with the same format or A8R8G8B8 as back buffer, and R5G6B5 only with
    // itself. For example, R5G6B5 display with an X8R8G8B8 back buffer gives D3DERR_NOTAVAILABLE.
    // The windowed flag is ignored.
    const bool display = DisplayFormat == D3DFMT_X8R8G8B8 || DisplayFormat == D3DFMT_R5G6B5;
    const bool matches = BackBufferFormat == DisplayFormat ||
                         (DisplayFormat == D3DFMT_X8R8G8B8 && BackBufferFormat == D3DFMT_A8R8G8B8);
    return CheckType == D3DDEVTYPE_HAL && display && matches ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage,
                                             D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    const DeviceConfig& config = current();
    // Cube textures are refused outright when the config's caps lack the cube map bit, whatever
    // the format.
    if (RType == D3DRTYPE_CUBETEXTURE && !(config.caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
        return D3DERR_NOTAVAILABLE;
    // Depth-stencil usage is tested first, so a request carrying both usage bits is checked
    // against depthFormats only. Device type and adapter format are ignored.
    const std::vector<D3DFORMAT>& list = (Usage & D3DUSAGE_DEPTHSTENCIL) ? config.depthFormats
                                         : (Usage & D3DUSAGE_RENDERTARGET)
                                             ? config.renderTargetFormats
                                             : config.textureFormats;
    return std::find(list.begin(), list.end(), CheckFormat) != list.end() ? D3D_OK
                                                                          : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                                      D3DMULTISAMPLE_TYPE MultiSampleType) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // Only the single-sample case is offered, for every format.
    return MultiSampleType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                                  D3DFORMAT DepthStencilFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // The adapter and render-target formats play no part; membership in depthFormats alone
    // decides.
    const std::vector<D3DFORMAT>& list = current().depthFormats;
    return std::find(list.begin(), list.end(), DepthStencilFormat) != list.end()
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) {
    if (Adapter != 0 || !pCaps)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    *pCaps = current().caps;
    return D3D_OK;
}

HMONITOR RecordingDirect3D::GetAdapterMonitor(UINT) {
    // No monitor handle is provided for any adapter.
    return nullptr;
}

HRESULT RecordingDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                        DWORD BehaviorFlags,
                                        D3DPRESENT_PARAMETERS* pPresentationParameters,
                                        IDirect3DDevice8** ppReturnedDeviceInterface) {
    // The output is cleared before any check, so a caller that passed a pointer sees null on every
    // failure.
    if (ppReturnedDeviceInterface)
        *ppReturnedDeviceInterface = nullptr;
    if (Adapter != 0 || !pPresentationParameters || !ppReturnedDeviceInterface)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Lets a test force device creation to fail after the argument checks pass. A success code
    // stored here is not returned: the call still ends with D3D_OK.
    if (FAILED(createDeviceResult))
        return createDeviceResult;
    const D3DDEVICE_CREATION_PARAMETERS creation{Adapter, DeviceType, hFocusWindow, BehaviorFlags};
    *ppReturnedDeviceInterface =
        new RecordingDevice(current(), this, creation, *pPresentationParameters);
    return D3D_OK;
}

} // namespace testsupport
