// Reading pictures back from a Direct3D 8 device, through the device's own
// interface (so any implementation of it serves): the back buffer after a
// Present is the frame just shown.
#pragma once

#include <d3d8.h>

#include <cstdint>
#include <vector>

namespace host {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, top row first
};

// Reads a surface of a colour format (back buffer, render target, texture
// level, image surface) as RGBA; formats without alpha read as opaque.
bool ReadSurface(IDirect3DDevice8* device, IDirect3DSurface8* surface, Image& image);

// Reads the back buffer. With applyGamma each channel passes through the
// device's gamma ramp, as the window shows it.
bool ReadBackBuffer(IDirect3DDevice8* device, Image& image, bool applyGamma);

// What Present shows in the window now (the back buffer scaled to the window
// and passed through the gamma ramp); false for devices other than the
// OpenGL one, which has no window picture to give.
bool ReadPresentedFrame(IDirect3DDevice8* device, Image& image);

// The image without its alpha channel: 3 bytes per pixel.
std::vector<uint8_t> RgbOf(const Image& image);

} // namespace host
