/*
 * Turns one recorded draw of screen-space vertices into pixels of a ScreenImage. Rasterize reads
 * the draw's raw vertex bytes into Vertex values, expands the primitive type and any indices into
 * corner triples, and hands each triple to fill. For each pixel, fill evaluates three edge
 * functions under a top-left rule and interpolates diffuse and texture coordinates through rhw. It
 * then asks Shader for a colour from texture stage 0 and applies the draw's alpha test and blend
 * against the image. A Shader is built once per draw and keeps a reference to the DrawRecord, so
 * it must not outlive the draw.
 */
#include "tests/support/ScreenRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dx8/tex/PixelFormat.h"

namespace testsupport {

namespace {

using d3dx::Rgba;

// z is not kept: nothing here tests depth, so later draws always land over earlier ones.
struct Vertex {
    float x, y, rhw;
    Rgba diffuse;
    float u, v;
};

Rgba fromArgb(D3DCOLOR c) {
    return d3dx::Decode(*d3dx::FindLayout(D3DFMT_A8R8G8B8), c);
}

Rgba scale(const Rgba& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

Rgba add(const Rgba& a, const Rgba& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

Rgba mul(const Rgba& a, const Rgba& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Vertex fields follow the FVF order: position, point size, diffuse, specular, then texture
// coordinates. For example, XYZRHW | DIFFUSE | TEX1 puts diffuse at 16 and u, v at 20, in a
// 28-byte stride. Missing diffuse reads as opaque white, and missing coordinates read as 0, 0.
std::vector<Vertex> readVertices(const DrawRecord& draw) {
    const DWORD fvf = draw.fvf;
    // Four floats x, y, z, rhw come first.
    UINT offset = 16;
    UINT diffuseAt = 0, texAt = 0;
    bool hasDiffuse = false, hasTex = false;
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE)
        hasDiffuse = true, diffuseAt = offset, offset += 4;
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    // Only the first coordinate set is read, whatever the count.
    if ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT)
        hasTex = true, texAt = offset;
    std::vector<Vertex> out;
    // A trailing run of fewer than stride bytes is ignored.
    for (size_t at = 0; at + draw.stride <= draw.vertices.size(); at += draw.stride) {
        const BYTE* p = draw.vertices.data() + at;
        float xyzw[4];
        std::memcpy(xyzw, p, sizeof xyzw);
        Vertex v{xyzw[0], xyzw[1], xyzw[3], Rgba{1, 1, 1, 1}, 0, 0};
        if (hasDiffuse) {
            DWORD c;
            std::memcpy(&c, p + diffuseAt, 4);
            v.diffuse = fromArgb(c);
        }
        if (hasTex) {
            std::memcpy(&v.u, p + texAt, 4);
            std::memcpy(&v.v, p + texAt + 4, 4);
        }
        out.push_back(v);
    }
    return out;
}

// Without indices the vertices are used in order. A list takes corners 3t..3t+2, a strip takes
// t..t+2, and any other triangle type is a fan around corner 0. A strip of 2 over 4 vertices gives
// (0,1,2) and (1,2,3). Strip winding alternates, but fill accepts both orientations, so it is not
// flipped here.
std::vector<UINT> triangleCorners(const DrawRecord& draw, size_t vertexCount) {
    std::vector<UINT> order = draw.indices;
    if (order.empty())
        for (UINT i = 0; i < vertexCount; ++i)
            order.push_back(i);
    std::vector<UINT> corners;
    const UINT n = draw.primitiveCount;
    for (UINT t = 0; t < n; ++t) {
        UINT a, b, c;
        if (draw.type == D3DPT_TRIANGLELIST)
            a = 3 * t, b = 3 * t + 1, c = 3 * t + 2;
        else if (draw.type == D3DPT_TRIANGLESTRIP)
            a = t, b = t + 1, c = t + 2;
        else
            a = 0, b = t + 1, c = t + 2;
        // Stops at the first triangle whose corner runs past the data, so an overlarge
        // primitiveCount yields fewer triangles.
        if (c >= order.size())
            break;
        corners.insert(corners.end(), {order[a], order[b], order[c]});
    }
    return corners;
}

// Only stage 0 is modelled, and the diffuse argument stands in for the current colour.
class Shader {
public:
    Shader(const RecordingDevice& device, const DrawRecord& draw) : draw_(draw) {
        // Level 0 of the stage-0 texture is used. When it has no bits, texture_ stays empty and
        // sample returns opaque black.
        const SurfaceView view = device.textureData(draw.textures[0], 0);
        if (view.bits)
            texture_ = view;
        factor_ = fromArgb(draw.renderStates[D3DRS_TEXTUREFACTOR]);
    }

    // Colour and alpha go through their own operations. Only the alpha channel of the alpha result
    // is kept.
    Rgba shade(const Rgba& diffuse, float u, float v) const {
        const Rgba texel = sample(u, v);
        const DWORD* stage = draw_.stageStates[0];
        Rgba colour = combine(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1],
                              stage[D3DTSS_COLORARG2], texel, diffuse);
        const Rgba alpha = combine(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1],
                                   stage[D3DTSS_ALPHAARG2], texel, diffuse);
        colour.a = alpha.a;
        return colour;
    }

private:
    // Point sampling with no half-texel offset: the texel is floor(u × width). CLAMP clamps and
    // every other mode wraps. With width 8, u 1.1 gives 8, which wraps to 0 or clamps to 7. u −0.1
    // gives −1, which wraps to 7.
    Rgba sample(float u, float v) const {
        if (!texture_.bits)
            return Rgba{0, 0, 0, 1}; // an unbound texture reads opaque black
        const d3dx::PixelLayout* layout = d3dx::FindLayout(texture_.desc.Format);
        if (!layout)
            return Rgba{0, 0, 0, 1};
        const int w = int(texture_.desc.Width), h = int(texture_.desc.Height);
        const auto address = [](int i, int n, DWORD mode) {
            if (mode == D3DTADDRESS_CLAMP)
                return std::clamp(i, 0, n - 1);
            // C++ % keeps the dividend's sign, so n is added before the second % to bring
            // negatives into 0..n−1.
            return ((i % n) + n) % n;
        };
        const DWORD* stage = draw_.stageStates[0];
        const int x = address(int(std::floor(u * float(w))), w, stage[D3DTSS_ADDRESSU]);
        const int y = address(int(std::floor(v * float(h))), h, stage[D3DTSS_ADDRESSV]);
        // Rows are stepped by pitch, not by width × bytesPerPixel.
        const BYTE* p = texture_.bits + ptrdiff_t(y) * texture_.pitch + x * layout->bytesPerPixel;
        return d3dx::Decode(*layout, d3dx::ReadRaw(p, layout->bytesPerPixel));
    }

    Rgba argument(DWORD arg, const Rgba& texel, const Rgba& diffuse) const {
        Rgba value;
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE:
            value = texel;
            break;
        case D3DTA_TFACTOR:
            value = factor_;
            break;
        default: // diffuse, and the current colour, which is diffuse on stage 0
            value = diffuse;
            break;
        }
        // Alpha replicate is applied before complement, so both flags together give 1 − alpha in
        // every channel.
        if (arg & D3DTA_ALPHAREPLICATE)
            value = {value.a, value.a, value.a, value.a};
        if (arg & D3DTA_COMPLEMENT)
            value = {1 - value.r, 1 - value.g, 1 - value.b, 1 - value.a};
        return value;
    }

    // DISABLE returns diffuse whatever the arguments, and any operation not listed falls back to
    // MODULATE.
    Rgba combine(DWORD op, DWORD arg1, DWORD arg2, const Rgba& texel, const Rgba& diffuse) const {
        const Rgba a = argument(arg1, texel, diffuse), b = argument(arg2, texel, diffuse);
        switch (op) {
        case D3DTOP_DISABLE:
            return diffuse;
        case D3DTOP_SELECTARG1:
            return a;
        case D3DTOP_SELECTARG2:
            return b;
        case D3DTOP_ADD:
            return add(a, b);
        case D3DTOP_MODULATE2X:
            return scale(mul(a, b), 2.0f);
        default:
            return mul(a, b);
        }
    }

    const DrawRecord& draw_;
    SurfaceView texture_;
    Rgba factor_;
};

// Factors are per channel: src and dst are the same channel's values. Unlisted factors, ONE among
// them, give 1.
float blendFactor(DWORD factor, float src, float srcAlpha, float dst, float dstAlpha) {
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0.0f;
    case D3DBLEND_SRCCOLOR:
        return src;
    case D3DBLEND_INVSRCCOLOR:
        return 1.0f - src;
    case D3DBLEND_SRCALPHA:
        return srcAlpha;
    case D3DBLEND_INVSRCALPHA:
        return 1.0f - srcAlpha;
    case D3DBLEND_DESTALPHA:
        return dstAlpha;
    case D3DBLEND_INVDESTALPHA:
        return 1.0f - dstAlpha;
    case D3DBLEND_DESTCOLOR:
        return dst;
    case D3DBLEND_INVDESTCOLOR:
        return 1.0f - dst;
    default:
        return 1.0f;
    }
}

// value and ref are on the 0..255 scale. Unlisted functions, ALWAYS among them, pass.
bool alphaPasses(DWORD func, DWORD value, DWORD ref) {
    switch (func) {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return value < ref;
    case D3DCMP_EQUAL:
        return value == ref;
    case D3DCMP_LESSEQUAL:
        return value <= ref;
    case D3DCMP_GREATER:
        return value > ref;
    case D3DCMP_NOTEQUAL:
        return value != ref;
    case D3DCMP_GREATEREQUAL:
        return value >= ref;
    default:
        return true;
    }
}

// Positive when (a, b, p) turn the way the triangle's corners do after
// ordering; zero on the edge.
float edge(const Vertex& a, const Vertex& b, float px, float py) {
    // Twice the signed area of (a, b, p). For example, a (0,0), b (4,0), p (0,3) gives 4 × 3 − 0 =
    // 12.
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Pixels exactly on an edge belong to the triangle when the edge is a top
// or a left one.
bool ownsEdge(const Vertex& a, const Vertex& b) {
    // Applied after fill's reordering, so horizontal edges running toward +x and edges running
    // toward −y are the owned ones. A pixel centre on an edge shared by two triangles is then
    // drawn by exactly one of them.
    const float dx = b.x - a.x, dy = b.y - a.y;
    return (dy == 0.0f && dx > 0.0f) || dy < 0.0f;
}

// Degenerate triangles are skipped. A negative area swaps v1 and v2, so both windings fill and
// nothing is culled.
void fill(const Vertex& v0, const Vertex& v1In, const Vertex& v2In, const Shader& shader,
          const DrawRecord& draw, ScreenImage& image) {
    Vertex v1 = v1In, v2 = v2In;
    float area = edge(v0, v1, v2.x, v2.y);
    if (area == 0.0f)
        return;
    if (area < 0.0f) {
        std::swap(v1, v2);
        area = -area;
    }
    // The bounding box is clamped to the image. ceil on the maxima keeps a pixel whose centre lies
    // exactly on the far corner.
    const int x0 = std::max(0, int(std::floor(std::min({v0.x, v1.x, v2.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({v0.y, v1.y, v2.y}))));
    const int x1 = std::min(int(image.width) - 1, int(std::ceil(std::max({v0.x, v1.x, v2.x}))));
    const int y1 = std::min(int(image.height) - 1, int(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    const DWORD* rs = draw.renderStates;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x), py = float(y);
            // Each e is the edge opposite one vertex, so e0 / area is v0's barycentric weight.
            const float e0 = edge(v1, v2, px, py), e1 = edge(v2, v0, px, py),
                        e2 = edge(v0, v1, px, py);
            if (e0 < 0 || e1 < 0 || e2 < 0)
                continue;
            // Top-left rule: zero on an edge the triangle does not own means a neighbour draws
            // that pixel.
            if ((e0 == 0 && !ownsEdge(v1, v2)) || (e1 == 0 && !ownsEdge(v2, v0)) ||
                (e2 == 0 && !ownsEdge(v0, v1)))
                continue;
            // Perspective-correct weights through rhw.
            const float w0 = e0 / area * v0.rhw, w1 = e1 / area * v1.rhw, w2 = e2 / area * v2.rhw;
            // Dividing by the sum normalises the rhw-weighted barycentrics. With every rhw 1 this
            // is plain linear interpolation.
            const float sum = w0 + w1 + w2;
            const float u = (w0 * v0.u + w1 * v1.u + w2 * v2.u) / sum;
            const float v = (w0 * v0.v + w1 * v1.v + w2 * v2.v) / sum;
            const Rgba diffuse = add(add(scale(v0.diffuse, w0 / sum), scale(v1.diffuse, w1 / sum)),
                                     scale(v2.diffuse, w2 / sum));
            Rgba src = shader.shade(diffuse, u, v);
            // Clamped because ADD and MODULATE2X can exceed 1 before the alpha test and the blend.
            src = {std::clamp(src.r, 0.0f, 1.0f), std::clamp(src.g, 0.0f, 1.0f),
                   std::clamp(src.b, 0.0f, 1.0f), std::clamp(src.a, 0.0f, 1.0f)};
            // Alpha is rounded to 0..255 and ALPHAREF is masked to its low byte. For example,
            // alpha 0x30 against ref 0x40 under GREATER is discarded and leaves the pixel
            // untouched.
            if (rs[D3DRS_ALPHATESTENABLE] &&
                !alphaPasses(rs[D3DRS_ALPHAFUNC], DWORD(std::lround(src.a * 255.0f)),
                             rs[D3DRS_ALPHAREF] & 0xFF))
                continue;
            D3DCOLOR& target = image.at(UINT(x), UINT(y));
            if (rs[D3DRS_ALPHABLENDENABLE]) {
                const Rgba dst = fromArgb(target);
                // Each colour channel is blended with factors built from that channel's source and
                // destination.
                const auto mix = [&](float s, float d) {
                    return s * blendFactor(rs[D3DRS_SRCBLEND], s, src.a, d, dst.a) +
                           d * blendFactor(rs[D3DRS_DESTBLEND], s, src.a, d, dst.a);
                };
                // The alpha channel uses alpha in place of colour for the SRCCOLOR and DESTCOLOR
                // factors.
                src = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
                       src.a * blendFactor(rs[D3DRS_SRCBLEND], src.a, src.a, dst.a, dst.a) +
                           dst.a * blendFactor(rs[D3DRS_DESTBLEND], src.a, src.a, dst.a, dst.a)};
            }
            target = d3dx::ToArgb(src);
        }
}

} // namespace

// Returns false when the position is not XYZRHW, when the type is a point or line type (the values
// below TRIANGLELIST), or when an index names a vertex past the end. Triangles filled before that
// stay in the image.
bool Rasterize(const RecordingDevice& device, const DrawRecord& draw, ScreenImage& image) {
    if ((draw.fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW || draw.type < D3DPT_TRIANGLELIST)
        return false;
    const std::vector<Vertex> vertices = readVertices(draw);
    const std::vector<UINT> corners = triangleCorners(draw, vertices.size());
    const Shader shader(device, draw);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        if (corners[i] >= vertices.size() || corners[i + 1] >= vertices.size() ||
            corners[i + 2] >= vertices.size())
            return false;
        fill(vertices[corners[i]], vertices[corners[i + 1]], vertices[corners[i + 2]], shader, draw,
             image);
    }
    return true;
}

} // namespace testsupport
