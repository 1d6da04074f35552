#include "Engine/Effects/ReflectionWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool g_windowing = true;
int g_margin = 1;

struct Span {
    long first = 0, last = -1; // texel indices, inclusive
};

// The texels along one axis of size texels that bilinear samples at
// coordinates lo..hi read: each sample reads the two texels about
// coordinate x size - 0.5.
std::vector<Span> Reach(float lo, float hi, UINT size, int margin, bool wrap) {
    const long n = long(size);
    long first = long(std::floor(lo * float(size) - 0.5f)) - margin;
    long last = long(std::floor(hi * float(size) - 0.5f)) + 1 + margin;
    if (last < first || n == 0) {
        return {};
    }
    if (!wrap || (first >= 0 && last < n)) {
        first = std::max(first, 0L);
        last = std::min(last, n - 1);
        return first <= last ? std::vector<Span>{{first, last}} : std::vector<Span>{};
    }
    if (last - first + 1 >= n) {
        return {{0, n - 1}};
    }
    // Wrapped, the reach is one run that crosses an edge: two pieces.
    if (first < 0) {
        return {{0, last}, {first + n, n - 1}};
    }
    return {{first, n - 1}, {0, last - n}};
}

} // namespace

void TexCoordBounds::Add(float u, float v) {
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
    empty = false;
}

std::vector<TexelRect> ReflectionWindow(const TexCoordBounds& bounds, UINT width, UINT height,
                                        int margin, bool wrapU, bool wrapV) {
    std::vector<TexelRect> rects;
    if (bounds.empty) {
        return rects;
    }
    for (const Span& row : Reach(bounds.v0, bounds.v1, height, margin, wrapV)) {
        for (const Span& column : Reach(bounds.u0, bounds.u1, width, margin, wrapU)) {
            rects.push_back({UINT(column.first), UINT(row.first),
                             UINT(column.last - column.first + 1), UINT(row.last - row.first + 1)});
        }
    }
    return rects;
}

D3DXMATRIX CropProjection(const TexelRect& rect, UINT width, UINT height) {
    // Pixel p of the whole viewport is pixel p - x of the rectangle: in
    // normalised device coordinates x' = x W / w + (W - 2 x0 - w) / w, and
    // alike for y, which runs upwards while rows run downwards.
    const float w = float(rect.width), h = float(rect.height);
    const float fullW = float(width), fullH = float(height);
    D3DXMATRIX crop;
    D3DXMatrixIdentity(&crop);
    crop._11 = fullW / w;
    crop._41 = (fullW - 2.0f * float(rect.x) - w) / w;
    crop._22 = fullH / h;
    crop._42 = (h - fullH + 2.0f * float(rect.y)) / h;
    return crop;
}

void SetReflectionWindowing(bool on) {
    g_windowing = on;
}

bool ReflectionWindowing() {
    return g_windowing;
}

void SetReflectionWindowMargin(int texels) {
    g_margin = texels;
}

int ReflectionWindowMargin() {
    return g_margin;
}
