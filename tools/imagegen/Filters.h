// Whole-image filters and colour ramps.
#pragma once

#include "tools/imagegen/Image.h"
#include "tools/imagegen/Shapes.h"

#include <initializer_list>

namespace imagegen {

// A box blur of the given radius (a window of 2 × radius + 1 pixels) along x
// and y, over all four channels; pixels outside the image wrap or repeat the
// edge (Edges::Clip).
Image BoxBlur(const Image& image, int radius, Edges edges = Edges::Wrap);

// Three box passes: close to a Gaussian with standard deviation `sigma` pixels.
Image Blur(const Image& image, float sigma, Edges edges = Edges::Wrap);

// A box-filtered reduction by an integer factor (both sizes must divide).
Image Downsample(const Image& image, int factor);

struct ColorStop {
    float t;
    Rgba color;
};

// The colour at t of a ramp through stops given in increasing t; clamped at
// both ends.
Rgba Ramp(std::initializer_list<ColorStop> stops, float t);

} // namespace imagegen
