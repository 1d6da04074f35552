/*
 * Implements the IDirect3D8 entry object for one adapter over SDL video and the host's OpenGL.
 * Direct3DCreate8 calls Create, which initializes SDL video and keeps it only if the adapter query
 * is valid; each live object then holds one SDL video reference until its destructor drops it.
 * Capability answers come from a single D3DCAPS8 built in the constructor, while display modes are
 * re-read from SDL on every call. Every query first passes through checkAdapter, so only adapter 0
 * with the HAL device type is ever answered, and CreateDevice hands the checked parameters to
 * Device::Create.
 */
#include "Direct3D8.h"

#include "AdapterInfo.h"
#include "Caps.h"
#include "ComInterface.h"
#include "Device.h"
#include "DisplayModes.h"
#include "PixelFormat.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace d3d8gl {
namespace {

void CopyText(char* dst, size_t size, const std::string& text) {
    // snprintf truncates to size - 1 characters and still terminates the buffer, so a long vendor
    // or renderer name is cut rather than overrunning the fixed identifier arrays.
    std::snprintf(dst, size, "%s", text.c_str());
}

// The driver version read from the end of GL_VERSION ("... Mesa 22.3.6").
void ParseDriverVersion(const std::string& version, UINT parts[3]) {
    // Parts the tail does not supply stay zero, because sscanf stops at the first field it cannot
    // read.
    parts[0] = parts[1] = parts[2] = 0;
    const size_t space = version.rfind(' ');
    // With no space the whole string is parsed. For example, "4.6 (Core Profile) Mesa 22.3.6"
    // gives the tail "22.3.6", and so 22, 3 and 6.
    const std::string tail = space == std::string::npos ? version : version.substr(space + 1);
    std::sscanf(tail.c_str(), "%u.%u.%u", &parts[0], &parts[1], &parts[2]);
}

} // namespace

Direct3D8* Direct3D8::Create() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    // The video subsystem is released again here so that a failed Create leaves SDL's init count
    // as it found it.
    if (!QueryAdapterInfo().valid) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return new Direct3D8();
}

// The caps are computed once, so GetDeviceCaps and CheckDeviceFormat answer from the same record
// for the whole life of the object.
Direct3D8::Direct3D8() : m_caps(MakeDeviceCaps(QueryAdapterInfo(), ReducedCapsRequested())) {}

Direct3D8::~Direct3D8() {
    // This balances the SDL_InitSubSystem made by the Create that produced this object.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT Direct3D8::QueryInterface(REFIID riid, void** ppvObj) {
    return QueryFor(this, riid, ppvObj, {IID_IDirect3D8});
}

ULONG Direct3D8::AddRef() {
    return ++m_refs;
}

ULONG Direct3D8::Release() {
    const ULONG left = --m_refs;
    if (left == 0) {
        // The destructor is private, so dropping the last reference here is the only way an
        // instance is freed. Creation starts the count at one.
        delete this;
    }
    return left;
}

HRESULT Direct3D8::checkAdapter(UINT adapter, D3DDEVTYPE type) const {
    // The adapter is tested before the device type, so a bad adapter gives INVALIDCALL even when
    // the type is also wrong.
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER8* pIdentifier) {
    if (Adapter != 0 || !pIdentifier) {
        return D3DERR_INVALIDCALL;
    }
    const AdapterInfo& info = QueryAdapterInfo();
    std::memset(pIdentifier, 0, sizeof *pIdentifier);
    CopyText(pIdentifier->Driver, sizeof pIdentifier->Driver,
             info.vendor + " OpenGL " + info.version);
    CopyText(pIdentifier->Description, sizeof pIdentifier->Description, info.renderer);
    UINT version[3];
    ParseDriverVersion(info.version, version);
    // Product, version, subversion and build, as the Windows driver version packs them.
    pIdentifier->DriverVersion.u.HighPart = LONG((4u << 16) | (version[0] & 0xFFFF));
    pIdentifier->DriverVersion.u.LowPart = ((version[1] & 0xFFFF) << 16) | (version[2] & 0xFFFF);
    pIdentifier->VendorId = info.vendorId;
    pIdentifier->DeviceId = info.deviceId;
    // A stable identifier derived from the renderer's name.
    uint32_t hash = 2166136261u;
    for (char c : info.renderer) {
        // Each byte is xored in and then multiplied, so the same renderer string always gives the
        // same Data1. The other GUID fields are fixed.
        hash = (hash ^ uint8_t(c)) * 16777619u;
    }
    pIdentifier->DeviceIdentifier =
        GUID{hash, 0x4c47, 0x4f8a, {0x9d, 0x38, 0x56, 0x45, 0x4c, 0x4d, 0x4f, 0x52}};
    pIdentifier->WHQLLevel = 0;
    return D3D_OK;
}

UINT Direct3D8::GetAdapterModeCount(UINT Adapter) {
    // AdapterModes rebuilds the list from SDL on each call, so this count and EnumAdapterModes
    // agree only while the host's mode list does not change.
    return Adapter == 0 ? UINT(AdapterModes().size()) : 0;
}

HRESULT Direct3D8::EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) {
    const auto modes = AdapterModes();
    if (Adapter != 0 || !pMode || Mode >= modes.size()) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = modes[Mode];
    return D3D_OK;
}

HRESULT Direct3D8::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || !pMode) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = DesktopMode();
    return D3D_OK;
}

HRESULT Direct3D8::CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat,
                                   D3DFORMAT BackBufferFormat, BOOL) {
    if (HRESULT hr = checkAdapter(Adapter, CheckType); FAILED(hr)) {
        return hr;
    }
    if (!IsDisplayFormat(DisplayFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // A display of X8R8G8B8 also accepts an A8R8G8B8 back buffer. Any other pair must match
    // exactly, so an R5G6B5 display with an A8R8G8B8 back buffer is refused. The windowed flag is
    // not consulted.
    const bool matches = BackBufferFormat == DisplayFormat ||
                         (DisplayFormat == D3DFMT_X8R8G8B8 && BackBufferFormat == D3DFMT_A8R8G8B8);
    return matches ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                     DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (HRESULT hr = checkAdapter(Adapter, DeviceType); FAILED(hr)) {
        return hr;
    }
    if (!IsDisplayFormat(AdapterFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // Depth-stencil usage is decided first, and only as a plain surface. A depth format asked for
    // as a texture is refused.
    if (Usage & D3DUSAGE_DEPTHSTENCIL) {
        return (DepthInternalFormat(CheckFormat) != 0 && RType == D3DRTYPE_SURFACE)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    if (RType == D3DRTYPE_CUBETEXTURE && !(m_caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
        return D3DERR_NOTAVAILABLE;
    }
    // Volume textures and buffer resource types are never reported as available.
    if (RType != D3DRTYPE_TEXTURE && RType != D3DRTYPE_CUBETEXTURE && RType != D3DRTYPE_SURFACE) {
        return D3DERR_NOTAVAILABLE;
    }
    const PixelFormatInfo* info = FindPixelFormat(CheckFormat);
    if (!info) {
        return D3DERR_NOTAVAILABLE;
    }
    // Render-target usage needs a renderable internal format, whatever the resource type. Without
    // it, only the format's texture flag decides.
    if (Usage & D3DUSAGE_RENDERTARGET) {
        return info->renderTargetInternal ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    return info->texture ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, BOOL,
                                              D3DMULTISAMPLE_TYPE MultiSampleType) {
    if (HRESULT hr = checkAdapter(Adapter, DeviceType); FAILED(hr)) {
        return hr;
    }
    // Only single-sample rendering is offered, whatever the format.
    return MultiSampleType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT,
                                          D3DFORMAT RenderTargetFormat,
                                          D3DFORMAT DepthStencilFormat) {
    if (HRESULT hr = checkAdapter(Adapter, DeviceType); FAILED(hr)) {
        return hr;
    }
    const PixelFormatInfo* target = FindPixelFormat(RenderTargetFormat);
    // The adapter format is ignored. Any known depth format pairs with any renderable colour
    // format.
    return (target && target->renderTargetInternal && DepthInternalFormat(DepthStencilFormat) != 0)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) {
    // The pointer is tested before the adapter, so a null pCaps always gives INVALIDCALL.
    if (!pCaps) {
        return D3DERR_INVALIDCALL;
    }
    if (HRESULT hr = checkAdapter(Adapter, DeviceType); FAILED(hr)) {
        return hr;
    }
    *pCaps = m_caps;
    return D3D_OK;
}

HMONITOR Direct3D8::GetAdapterMonitor(UINT Adapter) {
    // There is one display; any non-null handle names it.
    return Adapter == 0 ? reinterpret_cast<HMONITOR>(uintptr_t(1)) : nullptr;
}

HRESULT Direct3D8::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                                IDirect3DDevice8** ppReturnedDeviceInterface) {
    if (!ppReturnedDeviceInterface || !pPresentationParameters) {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    if (HRESULT hr = checkAdapter(Adapter, DeviceType); FAILED(hr)) {
        return hr;
    }
    return Device::Create(this, hFocusWindow, BehaviorFlags, *pPresentationParameters,
                          ppReturnedDeviceInterface);
}

} // namespace d3d8gl

IDirect3D8* WINAPI Direct3DCreate8(UINT) {
    // The SDK version argument is ignored. A null return means the host has no usable video or
    // OpenGL adapter.
    return d3d8gl::Direct3D8::Create();
}
