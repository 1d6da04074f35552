// The picture type of the image generators: a width × height grid of RGBA
// values in [0, 1] (not premultiplied), row 0 at the top.  Texture
// coordinates follow Direct3D: u grows to the right, v downwards, and pixel
// (x, y) covers u in [x / width, (x + 1) / width).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace imagegen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// An opaque colour from 0..255 channel values.
constexpr Rgba Rgb8(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

constexpr Rgba Lerp(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// Colour channels scaled (alpha kept).
constexpr Rgba Scale(const Rgba& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The plain mean of red, green and blue: what the engine's luminance alpha
// and colour key compute.
constexpr float Mean(const Rgba& c) {
    return (c.r + c.g + c.b) * (1.0f / 3.0f);
}

constexpr float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Hermite step between edge0 and edge1 (edge0 may exceed edge1).
constexpr float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// An 8-bit channel value from [0, 1], rounded.
uint8_t ToByte(float v);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {0, 0, 0, 1});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_pixels.empty(); }

    Rgba& At(int x, int y) { return m_pixels[size_t(y) * m_width + x]; }
    const Rgba& At(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }
    // The pixel at (x, y) with both coordinates wrapped into the image.
    const Rgba& Wrapped(int x, int y) const;
    // The pixel at (x, y) with both coordinates clamped to the edges.
    const Rgba& Clamped(int x, int y) const;
    // Bilinear sample at texture coordinates (u, v), wrapping.
    Rgba Sample(float u, float v) const;

    std::span<Rgba> Pixels() & { return m_pixels; }
    std::span<const Rgba> Pixels() const& { return m_pixels; }
    // A temporary's pixels would dangle.
    void Pixels() && = delete;

    // Calls f(x, y, u, v, pixel) for every pixel; u, v at the pixel centre.
    template <class F> void ForEach(F&& f) {
        for (int y = 0; y < m_height; ++y) {
            const float v = (y + 0.5f) / m_height;
            for (int x = 0; x < m_width; ++x)
                f(x, y, (x + 0.5f) / m_width, v, At(x, y));
        }
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels;
};

// Throws std::invalid_argument unless size is a power of two in 64..512, the
// texture sizes the scenes use.
void CheckTextureSize(int size);

} // namespace imagegen
