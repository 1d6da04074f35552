// What a recording device reports about itself: caps, formats, display modes
// and its back buffer.  Two presets mirror the OpenGL device: the capable
// card it normally reports and the two-texture card of VELMORA_REDUCED_CAPS=1.
#pragma once

#include <string>
#include <vector>

#include <d3d8.h>

namespace testsupport {

struct DeviceConfig {
    D3DCAPS8 caps{};
    D3DADAPTER_IDENTIFIER8 identifier{};
    D3DDISPLAYMODE displayMode{1024, 768, 60, D3DFMT_X8R8G8B8}; // the adapter's desktop
    std::vector<D3DDISPLAYMODE> modes;                          // EnumAdapterModes

    // The device's own back buffer and automatic depth buffer
    // (D3DFMT_UNKNOWN: none); Reset replaces them.
    UINT backBufferWidth = 1024, backBufferHeight = 768;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;

    // CheckDeviceFormat answers: formats usable as textures (usage 0), as
    // render targets and as depth buffers.
    std::vector<D3DFORMAT> textureFormats;
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> depthFormats;

    UINT availableTextureMem = 64u << 20;
    // Added to the pitch of every surface, so that code which assumes rows
    // of exactly width × bytes per pixel shows up.
    UINT extraPitchBytes = 0;

    static DeviceConfig Full();
    static DeviceConfig Reduced();
};

// The caps of the two presets alone.
D3DCAPS8 FullCaps();
D3DCAPS8 ReducedCaps();

} // namespace testsupport
