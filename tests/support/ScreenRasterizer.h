// Draws the recorded pre-transformed (XYZRHW) triangles of a RecordingDevice
// into an image, so that tests of screen-space drawing (text, sprites,
// flares) can look at pixels.  Stage 0 only (texture, diffuse, modulate,
// select), point sampling, alpha test and the common blend factors; pixel
// centres on integer coordinates with the top-left fill rule, as Direct3D.
#pragma once

#include <vector>

#include <d3d8.h>

#include "tests/support/RecordingDevice.h"

namespace testsupport {

struct ScreenImage {
    UINT width = 0, height = 0;
    std::vector<D3DCOLOR> pixels; // A8R8G8B8, row by row

    ScreenImage(UINT w, UINT h, D3DCOLOR fill = 0xFF000000u)
        : width(w), height(h), pixels(size_t(w) * h, fill) {}
    D3DCOLOR at(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }
    D3DCOLOR& at(UINT x, UINT y) { return pixels[size_t(y) * width + x]; }
};

// Draws one recorded draw call; its textures must still be alive.  Returns
// false for draws it cannot interpret (not XYZRHW, not triangles).
bool Rasterize(const RecordingDevice& device, const DrawRecord& draw, ScreenImage& image);

} // namespace testsupport
