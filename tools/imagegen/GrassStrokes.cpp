/*
 * Paints many short tapered strokes over an existing image, each coloured from the pixel under its
 * root so the strokes blend into the ground. One Rng drives everything: a lean shared by all
 * strokes, then per-stroke position, size, jitter and tint. The caller's density function decides
 * which random positions are painted, and the strokes are blended Over the image as they are
 * drawn.
 */
#include "tools/imagegen/GrassStrokes.h"

#include "tools/imagegen/Random.h"
#include "tools/imagegen/Shapes.h"

#include <cmath>

namespace imagegen {

void PaintGrassStrokes(Image& image, uint32_t seed, int count,
                       const std::function<float(float, float)>& density) {
    procgen::Rng rng(seed);
    // Positions and lengths are in units of the width; v is also scaled by the width, and the
    // height is used only to wrap the root lookup.
    const float s = float(image.Width());
    const float lean = rng.Range(0.0f, 6.2831853f);
    for (int i = 0; i < count; ++i) {
        // All of a stroke's draws happen before the density test, so a lower density only removes
        // strokes; it never reshuffles the ones that remain.
        const float u = rng.Unit(), v = rng.Unit();
        const float keep = rng.Unit();
        const float length = rng.Range(0.010f, 0.024f) * s;
        const float width = rng.Range(0.0018f, 0.0030f) * s;
        const float angle = lean + rng.Spread(1.4f);
        const float bright = rng.Range(0.8f, 1.45f);
        const float yellow = rng.Unit() < 0.15f ? rng.Range(0.1f, 0.35f) : 0.0f;
        if (keep >= density(u, v))
            continue;
        const Vec2 a{u * s, v * s};
        const Vec2 b = a + Vec2{std::cos(angle), std::sin(angle)} * length;
        // The modulo keeps the index inside the image even if u * s rounds up to s.
        Rgba root = image.At(int(u * s) % image.Width(), int(v * s) % image.Height());
        root = Lerp(root, Rgb8(170, 160, 80), yellow);
        // E.g. bright 0.8..1.45 gives tip factors 0.92..1.67 and base factors 0.64..1.16, so every
        // stroke grades from dark root to light tip.
        const Rgba tip = Scale(root, bright * 1.15f);
        const Rgba base = Scale(root, bright * 0.8f);
        const int x0 = int(std::floor(std::min(a.x, b.x) - width - 1)),
                  x1 = int(std::ceil(std::max(a.x, b.x) + width + 1));
        const int y0 = int(std::floor(std::min(a.y, b.y) - width - 1)),
                  y1 = int(std::ceil(std::max(a.y, b.y) + width + 1));
        const float len2 = length * length;
        Stamp(
            image, x0, y0, x1, y1,
            [&](Vec2 p) {
                const float d = TaperedSegmentDistance(p, a, b, width, width * 0.25f);
                // The fringe is at least 1 px wide so the thinnest strokes stay smooth.
                const float cov = Coverage(d, std::max(1.0f, width * 0.8f));
                if (cov <= 0)
                    return Rgba{0, 0, 0, 0};
                const Vec2 ap = p - a;
                // Projection of the pixel onto the stroke as a fraction of its length, e.g. 0.5
                // halfway along; clamped so pixels beyond the ends take the end colours.
                const float t = Clamp01((ap.x * (b.x - a.x) + ap.y * (b.y - a.y)) / len2);
                Rgba c = Lerp(base, tip, t);
                c.a = cov;
                return c;
            },
            Blend::Over);
    }
}

} // namespace imagegen
