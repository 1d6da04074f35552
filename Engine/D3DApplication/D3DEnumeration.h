// What the display adapters can do: for each adapter its HAL device and the
// full-screen display modes (640 x 480 and above) with the vertex processing
// and depth/stencil format a device would use in each.
#pragma once

#include "Engine/D3DApplication/D3DAppErrors.h"

#include <d3d8.h>

#include <functional>
#include <string>
#include <vector>

struct D3DModeInfo {
    DWORD Width = 0;
    DWORD Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    DWORD dwBehavior = 0;
    D3DFORMAT DepthStencilFormat = D3DFMT_UNKNOWN;
};

struct D3DDeviceInfo {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DCAPS8 d3dCaps{};
    std::vector<D3DModeInfo> modes;
    DWORD dwCurrentMode = 0;
    BOOL bCanDoWindowed = FALSE;
    BOOL bWindowed = FALSE;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
};

struct D3DAdapterInfo {
    D3DADAPTER_IDENTIFIER8 d3dAdapterIdentifier{};
    D3DDISPLAYMODE d3ddmDesktop{};
    UINT AdapterOrdinal = 0;
    std::vector<D3DDeviceInfo> devices;
    DWORD dwCurrentDevice = 0;
};

// Asked whether a device with these caps may use the behaviour flags (vertex
// processing) with the back-buffer format; a failure code refuses.
using AcceptDeviceFn = std::function<HRESULT(D3DCAPS8* pCaps, DWORD dwBehavior, D3DFORMAT format)>;

class AdapterList {
public:
    // Builds the list; D3DAPPERR_NOCOMPATIBLEDEVICES when no adapter has a
    // usable mode.  Adapter 0, device 0 become current, with the mode that
    // matches adapter 0's desktop (or mode 0).
    HRESULT Build(IDirect3D8* pD3D, const AcceptDeviceFn& acceptDevice, UINT minDepthBits,
                  UINT minStencilBits);

    const std::vector<D3DAdapterInfo>& Adapters() const { return m_Adapters; }
    bool Empty() const { return m_Adapters.empty(); }

    DWORD CurrentAdapterIndex() const { return m_dwCurrentAdapter; }
    D3DAdapterInfo& CurrentAdapter() { return m_Adapters[m_dwCurrentAdapter]; }
    const D3DAdapterInfo& CurrentAdapter() const { return m_Adapters[m_dwCurrentAdapter]; }
    D3DDeviceInfo& CurrentDevice();
    const D3DDeviceInfo& CurrentDevice() const;
    const D3DModeInfo& CurrentMode() const;

    // The index, within its device's mode list, of the first mode (scanning
    // adapters, devices and modes in order) with this size and format; 0 when
    // there is none.
    UINT FindMode(UINT width, UINT height, D3DFORMAT format) const;

private:
    std::vector<D3DAdapterInfo> m_Adapters;
    DWORD m_dwCurrentAdapter = 0;
};

// The order of the mode list: width, then height ascending, then format value
// descending.
bool ModeSortsBefore(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b);

// The first depth/stencil format, in the order D32, D24X8, D24S8, D24X4S4, D16,
// D15S1, that meets the minimum bits and that the device supports for (and
// matches with) the format; D3DFMT_UNKNOWN when none does.
D3DFORMAT FindDepthStencilFormat(IDirect3D8* pD3D, UINT adapter, D3DDEVTYPE deviceType,
                                 D3DFORMAT format, UINT minDepthBits, UINT minStencilBits);

// "HAL (hw vp): <adapter description>" and the like.
std::string DeviceStatsText(D3DDEVTYPE deviceType, DWORD dwBehavior, const char* description);
