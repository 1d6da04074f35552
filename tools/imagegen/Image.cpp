/*
 * Implements the out-of-line parts of Image, byte conversion and the size check. Wrapped and
 * Clamped map any integer coordinate into the grid, and Sample builds bilinear filtering on
 * Wrapped, so sampling tiles across the edges.
 */
#include "tools/imagegen/Image.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace imagegen {

uint8_t ToByte(float v) {
    // Values outside 0..1 are clamped first; e.g. 0.5 gives 127.5, which rounds to 128.
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

Image::Image(int width, int height, Rgba fill) : m_width(width), m_height(height) {
    // Throws before any pixels are allocated.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("image size must be positive");
    m_pixels.assign(size_t(width) * height, fill);
}

static int WrapIndex(int i, int n) {
    // In C++ the remainder keeps the sign of i, e.g. -1 % 256 = -1, so n is added to give 255.
    const int m = i % n;
    return m < 0 ? m + n : m;
}

const Rgba& Image::Wrapped(int x, int y) const {
    return At(WrapIndex(x, m_width), WrapIndex(y, m_height));
}

const Rgba& Image::Clamped(int x, int y) const {
    return At(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1));
}

Rgba Image::Sample(float u, float v) const {
    // The 0.5 offset puts pixel centres on whole numbers: u = (x + 0.5) / width gives fx = x and
    // tx = 0, returning that pixel exactly.
    const float fx = u * m_width - 0.5f;
    const float fy = v * m_height - 0.5f;
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const int x0 = int(x0f);
    const int y0 = int(y0f);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    const Rgba top = Lerp(Wrapped(x0, y0), Wrapped(x0 + 1, y0), tx);
    const Rgba bottom = Lerp(Wrapped(x0, y0 + 1), Wrapped(x0 + 1, y0 + 1), tx);
    return Lerp(top, bottom, ty);
}

void CheckTextureSize(int size) {
    // size & (size - 1) is 0 only for powers of two, e.g. 96 & 95 = 64 is rejected and 128 & 127 =
    // 0 is accepted.
    if (size < 64 || size > 512 || (size & (size - 1)) != 0)
        throw std::invalid_argument("texture size " + std::to_string(size) +
                                    " is not a power of two in 64..512");
}

} // namespace imagegen
