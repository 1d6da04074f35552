// An image held as float colour channels, the form in which D3DX converts
// between pixel formats and resamples.
#pragma once

#include <vector>

#include "platform/d3dx8/tex/PixelFormat.h"

namespace d3dx {

struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<Rgba> pixels; // row by row, top row first

    Image() = default;
    Image(UINT w, UINT h) : width(w), height(h), pixels(size_t(w) * h, Rgba{0, 0, 0, 0}) {}

    Rgba& at(UINT x, UINT y) { return pixels[size_t(y) * width + x]; }
    const Rgba& at(UINT x, UINT y) const { return pixels[size_t(y) * width + x]; }
};

// Reads width × height pixels of a layout from memory with the given pitch.
Image ReadImage(const BYTE* bits, INT pitch, const PixelLayout& layout, UINT width, UINT height);
// Writes the image into memory of a layout with the given pitch.
void WriteImage(BYTE* bits, INT pitch, const PixelLayout& layout, const Image& image);

} // namespace d3dx
