// The part of the reflection texture the water can sample in a frame: the
// texels its reflection coordinates reach through a bilinear filter, split in
// up to four rectangles where wrap addressing carries the filter past an edge,
// and the projection that draws one rectangle exactly as the whole texture's
// view would have drawn it.
#pragma once

#include <d3dx8math.h>

#include <vector>

struct TexelRect {
    UINT x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TexelRect&) const = default;
};

// The smallest box holding every texture coordinate it was given.
struct TexCoordBounds {
    float u0 = 1.0f, v0 = 1.0f, u1 = 0.0f, v1 = 0.0f;
    bool empty = true;

    void Add(float u, float v);
};

// A vertex in clip space (row vectors, drawn where -w <= x, y <= w and
// 0 <= z <= w) with the texture coordinates it carries.
struct ClipVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    float u = 0.0f, v = 0.0f;
};

// The box of the coordinates a triangle list shows: each triangle is cut to
// the clip volume, where coordinates interpolate linearly, and the corners of
// what remains count.  Empty when no triangle shows.
TexCoordBounds VisibleTexCoordBounds(const std::vector<ClipVertex>& vertices,
                                     const std::vector<WORD>& indices);
// The same, with the per-vertex clip flags kept in outside between calls.
TexCoordBounds VisibleTexCoordBounds(const std::vector<ClipVertex>& vertices,
                                     const std::vector<WORD>& indices,
                                     std::vector<unsigned char>& outside);

// The rectangles of a width x height texture whose texels bilinear samples
// at coordinates within bounds read, grown by margin texels on each side (a
// negative margin shrinks them).  Along a wrapping axis, reaching past one
// edge takes texels at the other; otherwise the reach stops at the edge.
// None for empty bounds.
std::vector<TexelRect> ReflectionWindow(const TexCoordBounds& bounds, UINT width, UINT height,
                                        int margin, bool wrapU, bool wrapV);

// Multiplied after a projection, shows in a viewport of rect's size what the
// projection showed on rect inside a width x height viewport.
D3DXMATRIX CropProjection(const TexelRect& rect, UINT width, UINT height);

// Process-wide, initially on: the reflection pass draws only the window of
// its texture the water samples.  Off, it draws the whole texture.
void SetReflectionWindowing(bool on);
bool ReflectionWindowing();
// Texels added around the filter's reach against rounding in the
// rasteriser's interpolation (initially 1).
void SetReflectionWindowMargin(int texels);
int ReflectionWindowMargin();
