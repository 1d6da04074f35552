// Makes JPEG files in memory for tests, with libjpeg's compressor.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// pixels: width × height samples of `channels` bytes (1 = grey, 3 = red,
// green, blue), rows top to bottom.  Quality 1 to 100; 100 with no chroma
// subsampling keeps flat colours within a step or two.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, unsigned width, unsigned height,
                                int channels, int quality = 100);

// A JPEG of one colour.
std::vector<uint8_t> SolidJpeg(unsigned width, unsigned height, uint8_t red, uint8_t green,
                               uint8_t blue);

} // namespace testsupport
