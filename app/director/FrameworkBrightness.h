// The director's brightness level on the framework's gamma ramp: levels up to
// 1 dim the saved ramp linearly, levels above 1 brighten it along a gamma curve.
#pragma once

#include "Engine/D3DApplication/d3dapp.h"

inline BrightnessCurve BrightnessCurveFor(float level) {
    return level <= 1.0f ? BrightnessCurve::Linear : BrightnessCurve::Gamma;
}

inline void SetFrameworkBrightness(D3DApplication& app, float level) {
    app.SetBrightness(level, BrightnessCurveFor(level));
}
