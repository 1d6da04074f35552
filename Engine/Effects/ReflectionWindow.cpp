#include "Engine/Effects/ReflectionWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Distance-like value of a clip vertex against plane k of the clip volume;
// inside where it is not negative.
float PlaneValue(const ClipVertex& p, int k) {
    switch (k) {
    case 0: return p.w + p.x;
    case 1: return p.w - p.x;
    case 2: return p.w + p.y;
    case 3: return p.w - p.y;
    case 4: return p.z;
    default: return p.w - p.z;
    }
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Cuts a convex polygon (at most 3 + 6 corners) to one plane in place.
void ClipTo(ClipVertex* polygon, int& count, int k) {
    ClipVertex out[9];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = polygon[i];
        const ClipVertex& b = polygon[(i + 1) % count];
        const float da = PlaneValue(a, k), db = PlaneValue(b, k);
        if (da >= 0.0f) {
            out[n++] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f) && n < 9) {
            out[n++] = Lerp(a, b, da / (da - db));
        }
    }
    std::copy(out, out + n, polygon);
    count = n;
}

} // namespace

TexCoordBounds VisibleTexCoordBounds(const std::vector<ClipVertex>& vertices,
                                     const std::vector<WORD>& indices) {
    std::vector<unsigned char> outside;
    return VisibleTexCoordBounds(vertices, indices, outside);
}

TexCoordBounds VisibleTexCoordBounds(const std::vector<ClipVertex>& vertices,
                                     const std::vector<WORD>& indices,
                                     std::vector<unsigned char>& outside) {
    // One bit per plane a vertex lies outside of: a triangle whose corners
    // share a bit shows nothing, one with no bits shows whole, and only the
    // rest need cutting.
    outside.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ClipVertex& p = vertices[i];
        outside[i] = static_cast<unsigned char>(
            (p.w + p.x < 0.0f) | (p.w - p.x < 0.0f) << 1 | (p.w + p.y < 0.0f) << 2 |
            (p.w - p.y < 0.0f) << 3 | (p.z < 0.0f) << 4 | (p.w - p.z < 0.0f) << 5);
    }
    // A corner inside every plane survives any cutting, so each used vertex
    // that is inside adds its own coordinates once, and triangles add only
    // what cutting makes.  The top bit of a vertex's flags marks it used.
    constexpr unsigned char kPlanes = 0x3F, kUsed = 0x80;
    TexCoordBounds bounds;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const WORD a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            continue;
        }
        const unsigned cut = (outside[a] | outside[b] | outside[c]) & kPlanes;
        const unsigned shared = outside[a] & outside[b] & outside[c] & kPlanes;
        outside[a] |= kUsed;
        outside[b] |= kUsed;
        outside[c] |= kUsed;
        if (cut == 0 || shared != 0) {
            continue;
        }
        ClipVertex polygon[9];
        polygon[0] = vertices[a], polygon[1] = vertices[b], polygon[2] = vertices[c];
        int count = 3;
        for (int k = 0; k < 6 && count > 0; ++k) {
            if (cut & (1u << k)) {
                ClipTo(polygon, count, k);
            }
        }
        for (int corner = 0; corner < count; ++corner) {
            bounds.Add(polygon[corner].u, polygon[corner].v);
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (outside[i] == kUsed) {
            bounds.Add(vertices[i].u, vertices[i].v);
        }
    }
    return bounds;
}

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
