/*
 * Sets the current device's full-screen mode from either adapter 0's desktop mode or a user mode
 * number, and logs the choice. It then asks CheckDeviceFormat on adapter 0's HAL about every
 * listed texture format twice, as plain texture and as render target, and logs those supported.
 * ChooseDisplayMode needs a built AdapterList, since it indexes the current device's mode list
 * directly.
 */
#include "Engine/D3DApplication/ModeChoice.h"

#include "Engine/D3DApplication/D3DFormatName.h"
#include "storage/WriteLog.h"

namespace {

// The texture formats tried, in the order they are listed.
constexpr D3DFORMAT kTextureFormats[] = {
    D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8,  D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
    D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,  D3DFMT_R3G3B2,   D3DFMT_A8,       D3DFMT_A8R3G3B2,
    D3DFMT_X4R4G4B4, D3DFMT_A8P8,      D3DFMT_P8,       D3DFMT_L8,       D3DFMT_A8L8,
    D3DFMT_A4L4,     D3DFMT_V8U8,      D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8,
    D3DFMT_V16U16,   D3DFMT_W11V11U10, D3DFMT_UYVY,     D3DFMT_YUY2,     D3DFMT_DXT1,
    D3DFMT_DXT2,     D3DFMT_DXT3,      D3DFMT_DXT4,     D3DFMT_DXT5,
};

void LogFormats(IDirect3D8* pD3D, ILog& log, D3DFORMAT adapterFormat, DWORD usage) {
    // Usage 0 means a plain texture; only D3DUSAGE_RENDERTARGET changes the heading.
    WriteLog(log, "Supported %sformats for %s:\n",
             usage == D3DUSAGE_RENDERTARGET ? "render target texture " : "texture ",
             D3DFormatName(adapterFormat));
    for (D3DFORMAT format : kTextureFormats) {
        if (SUCCEEDED(pD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapterFormat, usage,
                                              D3DRTYPE_TEXTURE, format))) {
            WriteLog(log, "%s\n", D3DFormatName(format));
        }
    }
}

} // namespace

void LogSupportedTextureFormats(IDirect3D8* pD3D, ILog& log, D3DFORMAT adapterFormat) {
    LogFormats(pD3D, log, adapterFormat, 0);
    LogFormats(pD3D, log, adapterFormat, D3DUSAGE_RENDERTARGET);
    WriteLog(log, "\n");
}

D3DFORMAT ChooseDisplayMode(AdapterList& adapters, IDirect3D8* pD3D, ILog& log, bool useDesktopRes,
                            int32_t modeNum) {
    D3DDeviceInfo& device = adapters.CurrentDevice();
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (useDesktopRes) {
        D3DDISPLAYMODE desktop{};
        // Uses adapter 0 whichever adapter is current.
        pD3D->GetAdapterDisplayMode(0, &desktop);
        WriteLog(log, "Setting desktop resolution: %ux%ux%s\n", desktop.Width, desktop.Height,
                 D3DFormatName(desktop.Format));
        device.dwCurrentMode = adapters.FindMode(desktop.Width, desktop.Height, desktop.Format);
        format = desktop.Format;
    } else {
        // Negative or too-large numbers fall back to mode 0; for example, with 12 modes both 12
        // and -1 give 0.
        const bool inList = modeNum >= 0 && size_t(modeNum) < device.modes.size();
        device.dwCurrentMode = inList ? DWORD(modeNum) : 0;
        const D3DModeInfo& mode = device.modes[device.dwCurrentMode];
        WriteLog(log, "Setting video mode: %ux%ux%s\n", unsigned(mode.Width), unsigned(mode.Height),
                 D3DFormatName(mode.Format));
        format = mode.Format;
    }
    // FindMode may name a mode index of another device's list.
    if (device.dwCurrentMode >= device.modes.size()) {
        device.dwCurrentMode = 0;
    }
    // In the desktop branch the formats are logged for the desktop format, even when FindMode
    // found no mode with it.
    LogSupportedTextureFormats(pD3D, log, format);
    return format;
}
