// A scalar field over a texture, used to give generated surfaces relief: the
// shade of a height field lit from the upper left, as the diffuse textures of
// rough materials carry a little of it besides the baked light map.
#pragma once

#include <cstddef>
#include <vector>

namespace imagegen {

class HeightField {
public:
    HeightField(int width, int height)
        : m_width(width), m_height(height), m_values(size_t(width) * height) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float& At(int x, int y) { return m_values[size_t(y) * m_width + x]; }
    float At(int x, int y) const { return m_values[size_t(y) * m_width + x]; }
    float Wrapped(int x, int y) const {
        x = ((x % m_width) + m_width) % m_width;
        y = ((y % m_height) + m_height) % m_height;
        return At(x, y);
    }

    // A light factor around 1 at (x, y): heights are in pixels times
    // `strength`; light comes from the upper left, 45° above the surface.
    // Neighbours wrap (tileable surfaces).
    float Shade(int x, int y, float strength) const;

private:
    int m_width, m_height;
    std::vector<float> m_values;
};

} // namespace imagegen
