// Process-wide settings of texture loading and map animation, set by the
// scene director before the scenes load and read by every texture map.
#pragma once

#include <d3d8.h>
#include <d3dx8tex.h>

#include <functional>
#include <string>

// May shrink an image's texture size before its texture is created.
using ImageSizeHookFunction =
    std::function<void(const std::string& imageName, UINT& width, UINT& height)>;

namespace TextureSettings {

// The D3DX filter used when textures are created.
inline DWORD TextureFilter = D3DX_FILTER_TRIANGLE;
// Called for every image before its texture is created; empty: none.
inline ImageSizeHookFunction ImageSizeHook;
// Colour-keyed texels whose luminance is below this become transparent.
inline float ColorKeyThreshold = 5.0f;
// Off: light-map slots are read and discarded.
inline bool LightmapSwitch = true;
// On: scene textures get a full mip chain, box-filtered from level 0 after
// its alpha and colour passes; off: one level, as the images were decoded.
inline bool MipMaps = true;
// The application's clock in seconds; frame and transform animation read it.
inline float CurrentTime = 0.0f;

} // namespace TextureSettings
