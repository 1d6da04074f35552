// One lens flare: its sprite and where it sits on the axis from the sun
// (0) through the screen centre to the sun's mirror point (1).
#pragma once

#include "Engine/Effects/FlareSprite.h"

struct FlareElement {
    FlareSprite sprite;
    float axisPosition = 0.0f;

    // The point at axisPosition between the sun (sx, sy) and its mirror
    // through the centre (cx, cy).
    static void Centre(float axisPosition, float sx, float sy, float cx, float cy, float& x,
                       float& y) {
        const float ex = 2.0f * cx - sx, ey = 2.0f * cy - sy;
        x = (1.0f - axisPosition) * sx + axisPosition * ex;
        y = (1.0f - axisPosition) * sy + axisPosition * ey;
    }
};
