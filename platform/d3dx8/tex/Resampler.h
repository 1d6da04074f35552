// Resizes an image with one of the D3DX filters.
#pragma once

#include "platform/d3dx8/tex/Image.h"

namespace d3dx {

// filter is a D3DX_FILTER_* combination; D3DX_DEFAULT must have been resolved
// by the caller.  POINT takes the nearest pixel, LINEAR interpolates between
// the two nearest, TRIANGLE weighs with a tent as wide as the reduction, BOX
// averages the source area each pixel covers.  NONE copies without scaling
// and leaves transparent black where the source ends.
Image Resample(Image source, UINT width, UINT height, DWORD filter);

} // namespace d3dx
