// Shapes as signed distances (negative inside, in the units of the point
// given, usually pixels) and a stamp that paints a shaded shape into an image.
#pragma once

#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Image.h"

#include <cmath>

namespace imagegen {

struct Vec2 {
    float x = 0, y = 0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(Vec2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float Length(Vec2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// a rotated by angle radians (counter-clockwise with y up, clockwise on screen).
inline Vec2 Rotate(Vec2 a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

float DiscDistance(Vec2 p, Vec2 centre, float radius);
// A ring of the given centre-line radius and half width.
float RingDistance(Vec2 p, Vec2 centre, float radius, float halfWidth);
// A regular hexagon with the given inner radius (centre to edge midpoint),
// turned by `rotation` radians.
float HexagonDistance(Vec2 p, Vec2 centre, float innerRadius, float rotation);
// A rectangle of the given half extents with rounded corners.
float RoundedBoxDistance(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius);
// An ellipse (approximate distance, exact on the axes).
float EllipseDistance(Vec2 p, Vec2 centre, Vec2 radii, float rotation);
// A segment from a to b whose half width goes linearly from ra to rb.
float TaperedSegmentDistance(Vec2 p, Vec2 a, Vec2 b, float ra, float rb);
// A pointed leaf: the lens where two discs overlap, its tips at a and b and
// its greatest half width `halfWidth` at the middle.
float LeafDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth);

// Coverage in [0, 1] of a signed distance, with an edge `soft` units wide
// (one pixel gives anti-aliasing; more gives a soft edge).
inline float Coverage(float distance, float soft = 1.0f) {
    return Clamp01(0.5f - distance / soft);
}

// exp(−d²/r²) around centre: a soft blob.
inline float Blob(Vec2 p, Vec2 centre, float radius) {
    const Vec2 d = p - centre;
    return std::exp(-(d.x * d.x + d.y * d.y) / (radius * radius));
}

enum class Edges { Wrap, Clip };

// Calls shade(p) for the pixel centres p (in pixels, unwrapped) of the box
// [x0, x1) × [y0, y1) and blends the returned colour, whose alpha is its
// coverage, into the image: parts of the box outside the image wrap round
// (for tileable textures) or are dropped.
template <class Shade>
void Stamp(Image& image, int x0, int y0, int x1, int y1, Shade&& shade, Blend mode,
           Edges edges = Edges::Wrap) {
    const int w = image.Width(), h = image.Height();
    if (edges == Edges::Clip) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, w), y1 = std::min(y1, h);
    }
    for (int y = y0; y < y1; ++y) {
        const int wy = ((y % h) + h) % h;
        for (int x = x0; x < x1; ++x) {
            const Rgba c = shade(Vec2{x + 0.5f, y + 0.5f});
            if (c.a <= 0.0f)
                continue;
            const int wx = ((x % w) + w) % w;
            Rgba& dst = image.At(wx, wy);
            dst = BlendPixel(dst, c, 1.0f, mode);
        }
    }
}

} // namespace imagegen
