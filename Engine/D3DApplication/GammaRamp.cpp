/*
 * Computes full-screen brightness ramps. ToSixteenBitRamp brings a ramp read from the device to
 * 16-bit entries. BrightenedRamp then passes entries of each channel through BrightenedEntry,
 * which either multiplies by the level or raises the normalised entry to the power 1/level.
 */
#include "Engine/D3DApplication/GammaRamp.h"

#include <algorithm>
#include <cmath>

D3DGAMMARAMP ToSixteenBitRamp(const D3DGAMMARAMP& ramp) {
    const auto small = [](const WORD* channel) {
        return std::all_of(channel, channel + 256, [](WORD e) { return e <= 255; });
    };
    if (!small(ramp.red) || !small(ramp.green) || !small(ramp.blue)) {
        // One entry above 255 in any channel marks the whole ramp as 16-bit, so channels are never
        // scaled separately.
        return ramp;
    }
    D3DGAMMARAMP scaled = ramp;
    for (int i = 0; i < 256; ++i) {
        scaled.red[i] = WORD(ramp.red[i] * 257);
        scaled.green[i] = WORD(ramp.green[i] * 257);
        scaled.blue[i] = WORD(ramp.blue[i] * 257);
    }
    return scaled;
}

WORD BrightenedEntry(WORD entry, float level, BrightnessCurve curve) {
    const double e = double(entry);
    // Example on the power curve: entry 32768 at level 2 gives sqrt(0.5) x 65535, about 46340.
    double value = 0.0;
    if (curve == BrightnessCurve::Linear) {
        // e / 65535 x level x 65535, without the rounding of the two scalings.
        value = e * double(level);
    } else {
        // A level of 0 or less leaves only black (and full white at full white).
        value = level > 0.0f ? std::pow(e / 65535.0, 1.0 / double(level)) * 65535.0
                             : (entry == 65535 ? 65535.0 : 0.0);
    }
    // Written as a negated test so that NaN, which fails every comparison, also gives 0, as do
    // negative linear results from a negative level.
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 65535.0 ? WORD(65535) : WORD(value);
}

D3DGAMMARAMP BrightenedRamp(const D3DGAMMARAMP& saved, float level, BrightnessCurve curve) {
    D3DGAMMARAMP ramp = saved;
    for (int i = 2; i < 256; ++i) {
        ramp.red[i] = BrightenedEntry(saved.red[i], level, curve);
        ramp.blue[i] = BrightenedEntry(saved.blue[i], level, curve);
        ramp.green[i] = BrightenedEntry(saved.green[i], level, curve);
    }
    return ramp;
}
