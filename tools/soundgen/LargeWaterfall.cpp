// WAVFILE 105: the roar of the main fall.
#include "tools/soundgen/Filters.h"
#include "tools/soundgen/Loop.h"
#include "tools/soundgen/Modulation.h"
#include "tools/soundgen/Sounds.h"

namespace soundgen {

// Renders preroll + length + fade samples from one white-noise stream through every filter. It
// drops the preroll, then crossfades the fade tail into the head, so the loop of length samples
// joins itself.
Waveform LargeWaterfall() {
    constexpr int kRate = 22050;
    const size_t length = size_t(2.2 * kRate);
    const size_t fade = kRate / 4;
    const size_t preroll = kRate / 2; // lets the filters settle
    procgen::Rng rng(105);
    OnePole lowA(240, kRate), lowB(240, kRate);
    Biquad body = Biquad::BandPass(520, 0.55f, kRate);
    Biquad mid = Biquad::BandPass(1300, 0.7f, kRate);
    Biquad hiss = Biquad::HighPass(4200, 0.7f, kRate);
    SmoothRandom flutter(kRate, 7.0f, 1051);
    SmoothRandom churn(kRate, 2.5f, 1052);

    std::vector<float> render(length + fade);
    for (size_t n = 0; n < preroll + length + fade; ++n) {
        const float w = rng.Range(-1, 1);
        const float low = lowB(lowA(w)) * 9.0f;
        const float b = body(w), m = mid(w), h = hiss(w);
        const float f = 1.0f + 0.18f * flutter() + 0.12f * churn();
        // Filters and modulators are stepped on every sample, the preroll included, so their state
        // has settled by the time i reaches 0; only the output is skipped.
        if (n < preroll)
            continue;
        const size_t i = n - preroll;
        // Slow swells: the rumble and the body breathe on their own cycles.
        const float swellLow = PeriodicSwell(i, length, {{1, 0.22f, 0.7f}, {2, 0.08f, 2.1f}});
        const float swellMid = PeriodicSwell(i, length, {{1, 0.16f, 2.4f}, {3, 0.1f, 0.3f}});
        render[i] = low * 0.58f * swellLow + (b * 1.2f + m * 0.45f) * swellMid * f + h * 0.06f;
    }
    Waveform wave{kRate, CrossfadeLoop(render, length, fade)};
    Normalise(wave.samples, 0.2f, 0.92f);
    return wave;
}

} // namespace soundgen
