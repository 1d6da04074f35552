// The board surface behind the wooden textures: parallel boards along v with
// growth-ring grain, knots, cracks, seams between boards and butt joints.
#pragma once

#include "tools/imagegen/Image.h"

#include <cstdint>

namespace imagegen {

struct PlankStyle {
    int boards = 4;                   // boards across u
    int maxJoints = 1;                // butt joints per board, 0..maxJoints (at least 1 when > 0)
    Rgba colorA, colorB;              // range of board colours
    Rgba weathered;                   // colour that weathered blotches tend to
    float weathering = 0.5f;          // how far blotches go towards `weathered`
    float grain = 0.35f;              // darkness of the ring lines
    float ringsMin = 4, ringsMax = 8; // ring lines across a board
    float knotChance = 0.7f;          // chance of a knot per board
    float cracks = 0.5f;              // density of grain cracks
    bool nails = true;                // nails beside butt joints
    float wet = 0;                    // wet sheen and dark water stains
    float seam = 1.2f;                // half width of the dark seams, pixels at 256
};

// Boards over a width × height picture; tileable in u and v.
Image Planks(int width, int height, uint32_t seed, const PlankStyle& style);

} // namespace imagegen
