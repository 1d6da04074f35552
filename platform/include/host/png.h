// PNG images from 8-bit pixels, for screenshots and rendered frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Encodes width x height pixels, rows top first, 3 bytes (R, G, B) or 4 bytes
// (R, G, B, A) each, as the bytes of a PNG file.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const uint8_t* pixels, bool alpha);

// Writes the encoding to a file; false when the file cannot be written.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
              bool alpha);

} // namespace host
