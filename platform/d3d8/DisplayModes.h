// The host's display modes as Direct3D 8 reports them. The device never
// changes the real mode: a "full-screen" mode only sizes the back buffer.
#pragma once

#include <d3d8types.h>

#include <vector>

namespace d3d8gl {

// The desktop's current mode (X8R8G8B8 unless the desktop has 16 bits per pixel).
D3DDISPLAYMODE DesktopMode();

// Every host mode in both R5G6B5 and X8R8G8B8, plus 640x480, 800x600 and
// 1024x768 when the host does not list them.
std::vector<D3DDISPLAYMODE> AdapterModes();

// The display formats the device accepts.
bool IsDisplayFormat(D3DFORMAT format);

} // namespace d3d8gl
