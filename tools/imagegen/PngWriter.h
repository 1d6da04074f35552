// PNG coding for preview sheets of the generated pictures (not used by the
// show itself).
#pragma once

#include "tools/imagegen/Image.h"

#include <cstdint>
#include <vector>

namespace imagegen {

// 8-bit RGB, or RGBA when withAlpha, non-interlaced.  Throws
// std::runtime_error if compression fails.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha = false);

} // namespace imagegen
