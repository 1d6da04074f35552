// Building the adapter, device and display-mode list.
#include "Engine/D3DApplication/D3DEnumeration.h"

#include <algorithm>

namespace {

// Refresh rate is left out of the comparison, which matches CollectModes zeroing it.
bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format;
}

// The full-screen modes of 640 x 480 and above, one per size and format
// (refresh rates dropped), and the distinct formats: the desktop's first.
void CollectModes(IDirect3D8* pD3D, UINT adapter, D3DFORMAT desktopFormat,
                  std::vector<D3DDISPLAYMODE>& modes, std::vector<D3DFORMAT>& formats) {
    // The desktop format goes in first, so BuildDevice tests it first and the list has it even
    // when no listed mode uses it.
    formats.push_back(desktopFormat);
    const UINT count = pD3D->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (FAILED(pD3D->EnumAdapterModes(adapter, i, &mode))) {
            continue;
        }
        // A mode is dropped if either dimension is under the limit; for example, 800 x 400 is
        // skipped.
        if (mode.Width < 640 || mode.Height < 480) {
            continue;
        }
        // The refresh rate is zeroed before the duplicate test, so 1024 x 768 at 60 Hz and at 85
        // Hz become one entry.
        mode.RefreshRate = 0;
        if (std::none_of(modes.begin(), modes.end(),
                         [&](const D3DDISPLAYMODE& kept) { return SameMode(kept, mode); })) {
            modes.push_back(mode);
        }
        if (std::find(formats.begin(), formats.end(), mode.Format) == formats.end()) {
            formats.push_back(mode.Format);
        }
    }
    // Duplicates are already gone, so any two kept modes differ in width, height or format, and
    // ModeSortsBefore orders every pair.
    std::stable_sort(modes.begin(), modes.end(), ModeSortsBefore);
}

// Hardware vertex processing when the device has transform and lighting and
// it is accepted, else mixed, else software; 0 when none is accepted.
DWORD ChooseBehavior(D3DCAPS8& caps, D3DFORMAT format, const AcceptDeviceFn& acceptDevice) {
    // With no callback every behaviour is accepted, so a device with transform and lighting gets
    // hardware vertex processing.
    const auto accepted = [&](DWORD behavior) {
        return !acceptDevice || SUCCEEDED(acceptDevice(&caps, behavior, format));
    };
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0) {
        if (accepted(D3DCREATE_HARDWARE_VERTEXPROCESSING)) {
            return D3DCREATE_HARDWARE_VERTEXPROCESSING;
        }
        if (accepted(D3DCREATE_MIXED_VERTEXPROCESSING)) {
            return D3DCREATE_MIXED_VERTEXPROCESSING;
        }
    }
    // Devices without transform and lighting come straight here and can only get software
    // processing or 0.
    if (accepted(D3DCREATE_SOFTWARE_VERTEXPROCESSING)) {
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    return 0;
}

// Holds a back-buffer format that passed every check, together with the vertex processing and
// depth/stencil format chosen for it.
struct FormatChoice {
    D3DFORMAT format;
    DWORD behavior;
    D3DFORMAT depthStencil;
};

// Fills device with the HAL caps and one mode entry per collected mode whose format is usable. It
// returns false when the caps query fails or no mode survives, and Build then drops the adapter.
bool BuildDevice(IDirect3D8* pD3D, D3DAdapterInfo& adapter,
                 const std::vector<D3DDISPLAYMODE>& modes, const std::vector<D3DFORMAT>& formats,
                 const AcceptDeviceFn& acceptDevice, UINT minDepthBits, UINT minStencilBits,
                 D3DDeviceInfo& device) {
    device.DeviceType = D3DDEVTYPE_HAL;
    if (FAILED(pD3D->GetDeviceCaps(adapter.AdapterOrdinal, device.DeviceType, &device.d3dCaps))) {
        return false;
    }
    std::vector<FormatChoice> usable;
    for (D3DFORMAT format : formats) {
        // The same format is checked as both display and back-buffer format, for full-screen use
        // (the FALSE).
        if (FAILED(pD3D->CheckDeviceType(adapter.AdapterOrdinal, device.DeviceType, format, format,
                                         FALSE))) {
            continue;
        }
        const DWORD behavior = ChooseBehavior(device.d3dCaps, format, acceptDevice);
        if (behavior == 0) {
            continue;
        }
        const D3DFORMAT depthStencil = FindDepthStencilFormat(
            pD3D, adapter.AdapterOrdinal, device.DeviceType, format, minDepthBits, minStencilBits);
        if (depthStencil == D3DFMT_UNKNOWN) {
            continue;
        }
        usable.push_back({format, behavior, depthStencil});
        // Windowed use is offered only when the desktop format itself is usable and the driver can
        // render in a window; bWindowed is turned on with it.
        if (format == adapter.d3ddmDesktop.Format &&
            (device.d3dCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) != 0) {
            device.bCanDoWindowed = TRUE;
            device.bWindowed = TRUE;
        }
    }
    // The modes are already sorted, so device.modes keeps that order. A mode whose format failed
    // the checks above gets no entry.
    for (const D3DDISPLAYMODE& mode : modes) {
        for (const FormatChoice& choice : usable) {
            if (choice.format == mode.Format) {
                device.modes.push_back(
                    {mode.Width, mode.Height, mode.Format, choice.behavior, choice.depthStencil});
                break;
            }
        }
    }
    return !device.modes.empty();
}

} // namespace

// Example: 800 x 600 sorts before 1024 x 768. Of two 1024 x 768 modes, the one whose D3DFORMAT
// value is larger comes first.
bool ModeSortsBefore(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    if (a.Width != b.Width) {
        return a.Width < b.Width;
    }
    if (a.Height != b.Height) {
        return a.Height < b.Height;
    }
    return DWORD(a.Format) > DWORD(b.Format);
}

D3DFORMAT FindDepthStencilFormat(IDirect3D8* pD3D, UINT adapter, D3DDEVTYPE deviceType,
                                 D3DFORMAT format, UINT minDepthBits, UINT minStencilBits) {
    struct Candidate {
        D3DFORMAT format;
        UINT depthBits;
        UINT stencilBits;
    };
    // Candidates are listed from most depth bits down, so the deepest format that fits and is
    // supported wins.
    static constexpr Candidate kCandidates[] = {
        {D3DFMT_D32, 32, 0},     {D3DFMT_D24X8, 24, 0}, {D3DFMT_D24S8, 24, 8},
        {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},
    };
    for (const Candidate& candidate : kCandidates) {
        // A format without stencil is taken only when no stencil is asked for.
        const bool stencilFits = candidate.stencilBits == 0
                                     ? minStencilBits == 0
                                     : minStencilBits <= candidate.stencilBits;
        // Example with minDepthBits 16: a stencil minimum of 0 tries every candidate but D15S1 (15
        // bits). A minimum of 1 also skips D32, D24X8 and D16, and a minimum of 8 leaves only
        // D24S8.
        if (minDepthBits > candidate.depthBits || !stencilFits) {
            continue;
        }
        // Both checks must pass. The first asks whether the depth format exists with this adapter
        // format, and the second whether it pairs with a render target of that format.
        if (SUCCEEDED(pD3D->CheckDeviceFormat(adapter, deviceType, format, D3DUSAGE_DEPTHSTENCIL,
                                              D3DRTYPE_SURFACE, candidate.format)) &&
            SUCCEEDED(pD3D->CheckDepthStencilMatch(adapter, deviceType, format, format,
                                                   candidate.format))) {
            return candidate.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

// Starts from an empty list each time. The current adapter returns to 0, and each new adapter's
// dwCurrentDevice starts at 0.
HRESULT AdapterList::Build(IDirect3D8* pD3D, const AcceptDeviceFn& acceptDevice, UINT minDepthBits,
                           UINT minStencilBits) {
    m_Adapters.clear();
    m_dwCurrentAdapter = 0;
    const UINT adapterCount = pD3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal) {
        D3DAdapterInfo adapter;
        adapter.AdapterOrdinal = ordinal;
        pD3D->GetAdapterIdentifier(ordinal, 0, &adapter.d3dAdapterIdentifier);
        pD3D->GetAdapterDisplayMode(ordinal, &adapter.d3ddmDesktop);

        std::vector<D3DDISPLAYMODE> modes;
        std::vector<D3DFORMAT> formats;
        CollectModes(pD3D, ordinal, adapter.d3ddmDesktop.Format, modes, formats);

        D3DDeviceInfo device;
        if (BuildDevice(pD3D, adapter, modes, formats, acceptDevice, minDepthBits, minStencilBits,
                        device)) {
            // An adapter is kept only together with a device that has at least one mode. Every
            // kept adapter therefore has devices[0] with a nonempty mode list, which CurrentDevice
            // and CurrentMode index without checks.
            adapter.devices.push_back(std::move(device));
            m_Adapters.push_back(std::move(adapter));
        }
    }
    if (m_Adapters.empty()) {
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    }
    // Each device starts at its adapter's desktop mode.
    for (D3DAdapterInfo& adapter : m_Adapters) {
        for (D3DDeviceInfo& device : adapter.devices) {
            device.dwCurrentMode = 0;
            // Matching on size and format is enough because the list holds no refresh rates. With
            // no match, mode 0 (the smallest kept mode) stays current.
            for (DWORD m = 0; m < device.modes.size(); ++m) {
                const D3DModeInfo& mode = device.modes[m];
                if (mode.Width == adapter.d3ddmDesktop.Width &&
                    mode.Height == adapter.d3ddmDesktop.Height &&
                    mode.Format == adapter.d3ddmDesktop.Format) {
                    device.dwCurrentMode = m;
                    break;
                }
            }
        }
    }
    return S_OK;
}

D3DDeviceInfo& AdapterList::CurrentDevice() {
    D3DAdapterInfo& adapter = CurrentAdapter();
    // Indexes without a bounds check, so it holds only after a successful Build.
    return adapter.devices[adapter.dwCurrentDevice];
}

const D3DDeviceInfo& AdapterList::CurrentDevice() const {
    const D3DAdapterInfo& adapter = CurrentAdapter();
    return adapter.devices[adapter.dwCurrentDevice];
}

const D3DModeInfo& AdapterList::CurrentMode() const {
    const D3DDeviceInfo& device = CurrentDevice();
    return device.modes[device.dwCurrentMode];
}

// The index may belong to a device other than the current one. A match at index 0 and no match at
// all both give 0.
UINT AdapterList::FindMode(UINT width, UINT height, D3DFORMAT format) const {
    for (const D3DAdapterInfo& adapter : m_Adapters) {
        for (const D3DDeviceInfo& device : adapter.devices) {
            for (UINT m = 0; m < device.modes.size(); ++m) {
                const D3DModeInfo& mode = device.modes[m];
                if (mode.Width == width && mode.Height == height && mode.Format == format) {
                    return m;
                }
            }
        }
    }
    return 0;
}

std::string DeviceStatsText(D3DDEVTYPE deviceType, DWORD dwBehavior, const char* description) {
    std::string text;
    switch (deviceType) {
    case D3DDEVTYPE_HAL:
        text = "HAL";
        break;
    case D3DDEVTYPE_REF:
        text = "REF";
        break;
    default:
        text = "SW";
        break;
    }
    // Any type other than HAL is marked simulated. Software vertex processing gets the same text
    // either way.
    const bool simulated = deviceType != D3DDEVTYPE_HAL;
    // Pure device is tested first because it is recognised only together with the hardware flag.
    // PUREDEVICE without the hardware flag falls through to the later tests.
    if ((dwBehavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0 &&
        (dwBehavior & D3DCREATE_PUREDEVICE) != 0) {
        text += simulated ? " (simulated pure hw vp)" : " (pure hw vp)";
    } else if ((dwBehavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0) {
        text += simulated ? " (simulated hw vp)" : " (hw vp)";
    } else if ((dwBehavior & D3DCREATE_MIXED_VERTEXPROCESSING) != 0) {
        text += simulated ? " (simulated mixed vp)" : " (mixed vp)";
    } else if ((dwBehavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0) {
        text += " (sw vp)";
    }
    // REF and software devices get no description even when one is passed.
    if (deviceType == D3DDEVTYPE_HAL && description != nullptr) {
        text += ": ";
        text += description;
    }
    return text;
}
