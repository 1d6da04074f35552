// JPEG decoding for the tests, straight through libjpeg.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels; // rows of width × components bytes

    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * components]; }
};

// Header only (pixels empty) or the whole image; components 0 when the data
// is not a readable JPEG.
DecodedJpeg ReadJpegHeader(std::span<const uint8_t> bytes);
DecodedJpeg DecodeJpegPixels(std::span<const uint8_t> bytes);
