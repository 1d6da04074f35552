/*
 * Builds the Direct3D 8 display-mode list and the desktop mode from SDL's display 0. Every size is
 * offered in both R5G6B5 and X8R8G8B8. Exact duplicates are dropped, so modes that differ only in
 * SDL pixel format collapse into one pair.
 */
#include "DisplayModes.h"

#include <SDL.h>

#include <algorithm>

namespace d3d8gl {
namespace {

// Used whenever SDL reports a refresh rate of zero or less.
constexpr UINT kFallbackRefresh = 60;

UINT RefreshOf(const SDL_DisplayMode& mode) {
    return mode.refresh_rate > 0 ? static_cast<UINT>(mode.refresh_rate) : kFallbackRefresh;
}

void AddMode(std::vector<D3DDISPLAYMODE>& modes, UINT width, UINT height, UINT refresh) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        const D3DDISPLAYMODE mode{width, height, refresh, format};
        // The whole quadruple is compared, so the same size at two refresh rates gives two
        // entries.
        const bool known = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == width && m.Height == height && m.RefreshRate == refresh &&
                   m.Format == format;
        });
        if (!known) {
            modes.push_back(mode);
        }
    }
}

} // namespace

D3DDISPLAYMODE DesktopMode() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        // When SDL cannot report the desktop, 1024x768 at 60 Hz in 32-bit format stands in.
        return D3DDISPLAYMODE{1024, 768, kFallbackRefresh, D3DFMT_X8R8G8B8};
    }
    // Any depth other than 16 bits, such as 24 or 32, maps to X8R8G8B8.
    const D3DFORMAT format = SDL_BITSPERPIXEL(mode.format) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), RefreshOf(mode),
                          format};
}

// SDL's modes come first in SDL's order, then the desktop mode, then the standard sizes. For
// example, a host listing only 1920x1080@60 gives eight entries: that size in both formats, then
// 640x480, 800x600 and 1024x768 at 60 Hz in both formats.
std::vector<D3DDISPLAYMODE> AdapterModes() {
    std::vector<D3DDISPLAYMODE> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            AddMode(modes, static_cast<UINT>(mode.w), static_cast<UINT>(mode.h), RefreshOf(mode));
        }
    }
    const D3DDISPLAYMODE desktop = DesktopMode();
    AddMode(modes, desktop.Width, desktop.Height, desktop.RefreshRate);
    static const UINT kStandard[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : kStandard) {
        // A standard size counts as listed at any refresh rate. It is added only when missing
        // entirely, and then at the desktop refresh.
        const bool listed = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == size[0] && m.Height == size[1];
        });
        if (!listed) {
            AddMode(modes, size[0], size[1], desktop.RefreshRate);
        }
    }
    return modes;
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X8R8G8B8;
}

} // namespace d3d8gl
