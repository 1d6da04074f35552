/*
 * Resizes an Image in two separable passes. taps builds, once per axis, a list of weighted source
 * indices for each destination pixel. Resample sums the source rows with the column taps into an
 * intermediate image that has the destination width and the source height, then sums that image's
 * columns with the row taps. Each tap list is normalised to sum to one, so a flat colour stays
 * flat. NONE, same-size and empty-source requests return before any taps are built.
 */
#include "platform/d3dx8/tex/Resampler.h"

#include <d3dx8tex.h>

#include <algorithm>
#include <cmath>

namespace d3dx {

namespace {

struct Tap {
    int index;
    float weight;
};

// Source index for a position off the edge: wrapped, or mirrored with the
// edge pixel repeated once.
int edgeIndex(int i, int n, bool mirror) {
    // C++ % keeps the sign of the dividend, so n is added back for negative i: i = -1, n = 4 gives
    // -1, then 3, then 3.
    if (!mirror)
        return ((i % n) + n) % n;
    // Mirroring repeats with period 2n. For n = 4, i = -1 gives k = 7 and index 0, and i = 4 gives
    // index 3, so the edge pixel appears twice.
    const int period = 2 * n;
    int k = ((i % period) + period) % period;
    return k < n ? k : period - 1 - k;
}

// For each destination pixel along one axis, the source pixels and weights
// that make it.  Pixel i covers [i, i + 1); its centre is i + 0.5.
std::vector<std::vector<Tap>> taps(UINT from, UINT to, DWORD kind, bool mirror) {
    std::vector<std::vector<Tap>> result(to);
    const float ratio = float(from) / float(to);
    for (UINT d = 0; d < to; ++d) {
        // The destination pixel's centre is mapped into source coordinates. For from = 4, to = 2
        // the ratio is 2, so d = 0 is centred at 1.0 and d = 1 at 3.0.
        const float centre = (float(d) + 0.5f) * ratio;
        std::vector<Tap>& list = result[d];
        if (kind == D3DX_FILTER_POINT) {
            // The min keeps the index at most from - 1.
            list.push_back({std::min(int(std::floor(centre)), int(from) - 1), 1.0f});
            continue;
        }
        // BOX covers half the ratio on each side, but at least half a pixel. LINEAR uses a
        // one-pixel tent, and any other kind (TRIANGLE) uses a tent that widens with the
        // reduction.
        float radius;
        if (kind == D3DX_FILTER_BOX)
            radius = std::max(0.5f, ratio * 0.5f);
        else if (kind == D3DX_FILTER_LINEAR)
            radius = 1.0f;
        else
            radius = std::max(1.0f, ratio);
        // The range is widened by one pixel on each side. Pixels outside the filter get weight 0
        // and are dropped by the w > 0 test.
        const int first = int(std::floor(centre - radius)) - 1;
        const int last = int(std::ceil(centre + radius)) + 1;
        float total = 0.0f;
        for (int i = first; i <= last; ++i) {
            float w;
            if (kind == D3DX_FILTER_BOX) {
                // The BOX weight is the overlap of source pixel [i, i + 1) with [centre - radius,
                // centre + radius]. With ratio 2 and centre 1.0, pixels 0 and 1 each get 1.
                const float lo = std::max(float(i), centre - radius);
                const float hi = std::min(float(i + 1), centre + radius);
                w = std::max(0.0f, hi - lo);
            } else {
                // The tent weight falls with the distance from the source centre i + 0.5. With
                // LINEAR and centre 1.0, pixels 0 and 1 are each 0.5 away and get 0.5.
                w = std::max(0.0f, 1.0f - std::fabs(float(i) + 0.5f - centre) / radius);
            }
            if (w > 0.0f) {
                // Indices off the edge are folded by edgeIndex, so two taps can name the same
                // source pixel.
                list.push_back({edgeIndex(i, int(from), mirror), w});
                total += w;
            }
        }
        for (Tap& t : list)
            t.weight /= total;
    }
    return result;
}

Image copyUnscaled(const Image& source, UINT width, UINT height) {
    Image out(width, height);
    for (UINT y = 0; y < std::min(height, source.height); ++y)
        for (UINT x = 0; x < std::min(width, source.width); ++x)
            out.at(x, y) = source.at(x, y);
    return out;
}

} // namespace

Image Resample(Image source, UINT width, UINT height, DWORD filter) {
    // The low 16 bits select the filter kind. Flags above them, such as MIRROR_U and MIRROR_V, are
    // read separately.
    const DWORD kind = filter & 0xffff;
    if (kind == D3DX_FILTER_NONE)
        return copyUnscaled(source, width, height);
    // A same-size request returns the source untouched for every filter kind except NONE.
    if (width == source.width && height == source.height)
        return source;
    if (source.width == 0 || source.height == 0)
        return Image(width, height);

    const auto columns = taps(source.width, width, kind, (filter & D3DX_FILTER_MIRROR_U) != 0);
    const auto rows = taps(source.height, height, kind, (filter & D3DX_FILTER_MIRROR_V) != 0);

    // This is the horizontal pass only: every source row is resized to the destination width, and
    // the vertical pass below reads its result.
    Image horizontal(width, source.height);
    for (UINT y = 0; y < source.height; ++y)
        for (UINT x = 0; x < width; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (const Tap& t : columns[x]) {
                const Rgba& s = source.at(UINT(t.index), y);
                sum.r += s.r * t.weight, sum.g += s.g * t.weight;
                sum.b += s.b * t.weight, sum.a += s.a * t.weight;
            }
            horizontal.at(x, y) = sum;
        }

    Image out(width, height);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (const Tap& t : rows[y]) {
                const Rgba& s = horizontal.at(x, UINT(t.index));
                sum.r += s.r * t.weight, sum.g += s.g * t.weight;
                sum.b += s.b * t.weight, sum.a += s.a * t.weight;
            }
            out.at(x, y) = sum;
        }
    return out;
}

} // namespace d3dx
