/*
 * Blurs, integer downsampling and colour ramps on float RGBA images, each returning a new image.
 * BoxBlur runs one running-sum pass along every row into a temporary image and then along every
 * column into the result; Blur repeats BoxBlur three times with a radius derived from sigma to
 * approach a Gaussian.
 */
#include "tools/imagegen/Filters.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace imagegen {

namespace {

// One box pass along a line of n pixels read through `get` and written
// through `put`, with a running sum.
template <class Get, class Put>
void BoxLine(int n, int radius, Edges edges, std::vector<Rgba>& line, Get get, Put put) {
    // The line is copied before any writes so that reads through at() see the original values even
    // if put writes back to the source.
    line.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        line[size_t(i)] = get(i);
    // Wrap takes indices modulo n in both directions; otherwise indices clamp, repeating the edge
    // pixel. Either way a radius wider than the line works.
    auto at = [&](int i) -> const Rgba& {
        if (edges == Edges::Wrap)
            i = ((i % n) + n) % n;
        else
            i = std::clamp(i, 0, n - 1);
        return line[size_t(i)];
    };
    // Sums in double keep long lines free of drift.
    double r = 0, g = 0, b = 0, a = 0;
    // Primes the window for output 0: pixels −radius through +radius.
    for (int i = -radius; i <= radius; ++i) {
        const Rgba& c = at(i);
        r += c.r, g += c.g, b += c.b, a += c.a;
    }
    const double k = 1.0 / (2 * radius + 1);
    for (int i = 0; i < n; ++i) {
        put(i, Rgba{float(r * k), float(g * k), float(b * k), float(a * k)});
        // Slides the window one step: the pixel leaving on the left is subtracted, the one
        // entering on the right added.
        const Rgba& out = at(i - radius);
        const Rgba& in = at(i + radius + 1);
        r += in.r - out.r, g += in.g - out.g, b += in.b - out.b, a += in.a - out.a;
    }
}

} // namespace

Image BoxBlur(const Image& image, int radius, Edges edges) {
    // Radius 0 or below returns the input unchanged.
    if (radius <= 0)
        return image;
    Image tmp(image.Width(), image.Height());
    Image out(image.Width(), image.Height());
    std::vector<Rgba> line;
    for (int y = 0; y < image.Height(); ++y)
        BoxLine(
            image.Width(), radius, edges, line, [&](int x) { return image.At(x, y); },
            [&](int x, const Rgba& c) { tmp.At(x, y) = c; });
    // Columns read the row-blurred tmp, so the result is blurred along both axes.
    for (int x = 0; x < image.Width(); ++x)
        BoxLine(
            image.Height(), radius, edges, line, [&](int y) { return tmp.At(x, y); },
            [&](int y, const Rgba& c) { out.At(x, y) = c; });
    return out;
}

Image Blur(const Image& image, float sigma, Edges edges) {
    // Three boxes of width w have variance 3 (w² − 1) / 12 = sigma².
    const int radius = int(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
    Image out = BoxBlur(image, radius, edges);
    out = BoxBlur(out, radius, edges);
    return BoxBlur(out, radius, edges);
}

Image Downsample(const Image& image, int factor) {
    // A factor of zero or below, or one that leaves a remainder on either axis, throws
    // std::invalid_argument.
    if (factor <= 0 || image.Width() % factor || image.Height() % factor)
        throw std::invalid_argument("downsample factor must divide the image size");
    Image out(image.Width() / factor, image.Height() / factor);
    // Each output pixel is the plain mean of its factor × factor block, alpha included.
    const float k = 1.0f / float(factor * factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            Rgba s{0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Rgba& c = image.At(x * factor + i, y * factor + j);
                    s.r += c.r, s.g += c.g, s.b += c.b, s.a += c.a;
                }
            out.At(x, y) = {s.r * k, s.g * k, s.b * k, s.a * k};
        }
    return out;
}

Rgba Ramp(std::initializer_list<ColorStop> stops, float t) {
    const ColorStop* first = stops.begin();
    const ColorStop* last = stops.end() - 1;
    // t at or before the first stop returns its colour.
    if (t <= first->t)
        return first->color;
    for (const ColorStop* s = first; s != last; ++s) {
        const ColorStop* n = s + 1;
        // Finds the first stop at or after t and mixes linearly from the one before; stops {0,
        // black} and {1, white} at t = 0.25 give quarter grey.
        if (t <= n->t)
            return Lerp(s->color, n->color, (t - s->t) / (n->t - s->t));
    }
    // t past the last stop returns the last colour.
    return last->color;
}

} // namespace imagegen
