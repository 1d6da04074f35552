// WAVFILE 109: the small fall's splashing and trickling.
#include "tools/soundgen/Filters.h"
#include "tools/soundgen/Loop.h"
#include "tools/soundgen/Modulation.h"
#include "tools/soundgen/Sounds.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Shared by the helpers and by SmallWaterfall. At 8000 Hz, the droplet pitch cap of 3700 Hz stays
// below the 4000 Hz Nyquist limit.
constexpr int kRate = 8000;
constexpr double kTwoPi = 6.283185307179586;

// A drop hitting water: a sine whose pitch rises as it decays.
std::vector<float> Droplet(float hz, float decay, float rise, float amplitude) {
    // Six decay constants long, by which point exp(−t/decay) has fallen below 0.25 %. For example,
    // decay 0.02 s gives 960 samples.
    const size_t n = size_t(decay * 6 * kRate);
    std::vector<float> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Pitch rises from hz toward hz × (1 + rise) with the same time constant as the decay. For
        // example, 2000 Hz with rise 0.5 approaches 3000 Hz.
        const double f = std::min(3700.0, hz * (1.0 + rise * (1.0 - std::exp(-t / decay))));
        phase += kTwoPi * f / kRate;
        // Ramps the onset in linearly over 1.2 ms, about 10 samples, instead of starting at full
        // level.
        const double attack = std::min(1.0, t / 0.0012);
        out[i] = float(amplitude * attack * std::exp(-t / decay) * std::sin(phase));
    }
    return out;
}

// A short burst of bright noise: water slapping on stone.
std::vector<float> Splash(procgen::Rng& rng, float decay, float amplitude) {
    const size_t n = size_t(decay * 5 * kRate);
    // A new filter per splash, so each burst starts from zero filter state.
    Biquad bright = Biquad::HighPass(1300, 0.7f, kRate);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
        out[i] = float(amplitude * env * bright(rng.Range(-1, 1)));
    }
    return out;
}

} // namespace

// Builds and normalises the hiss bed first. It then adds droplets, trickling runs and splashes at
// random places and normalises the whole again. All draws come from one seeded generator, so the
// order of the draws fixes the result.
Waveform SmallWaterfall() {
    const size_t length = size_t(3.5 * kRate);
    const size_t fade = kRate / 4;
    const size_t preroll = kRate / 2;
    procgen::Rng rng(109);

    // The bed: bright hiss that comes and goes with the splashing.
    Biquad high = Biquad::HighPass(900, 0.7f, kRate);
    Biquad sparkle = Biquad::BandPass(2600, 0.6f, kRate);
    SmoothRandom splashing(kRate, 14.0f, 1091);
    SmoothRandom surge(kRate, 1.5f, 1092);
    std::vector<float> render(length + fade);
    for (size_t n = 0; n < preroll + length + fade; ++n) {
        const float w = rng.Range(-1, 1);
        const float s = high(w) * 0.5f + sparkle(w) * 0.7f;
        const float env = std::max(0.1f, 0.6f + 0.3f * splashing() + 0.15f * surge());
        if (n >= preroll)
            render[n - preroll] = s * env;
    }
    std::vector<float> loop = CrossfadeLoop(render, length, fade);
    Normalise(loop, 0.1f, 0.6f);

    // Droplets, trickling runs and splashes, placed round the loop.
    for (int i = 0; i < 100; ++i) {
        // Each start is drawn inside the loop; AddWrapped carries any tail that runs past the end
        // round to the start.
        const size_t at = rng.Below(uint32_t(length));
        AddWrapped(loop, at,
                   Droplet(rng.Range(1000, 2800), rng.Range(0.008f, 0.035f), rng.Range(0.2f, 0.8f),
                           rng.Range(0.12f, 0.4f)));
    }
    for (int g = 0; g < 10; ++g) {
        size_t at = rng.Below(uint32_t(length));
        const int drops = 4 + int(rng.Below(5));
        for (int d = 0; d < drops; ++d) {
            AddWrapped(loop, at,
                       Droplet(rng.Range(2000, 3300), rng.Range(0.005f, 0.015f),
                               rng.Range(0.05f, 0.12f), rng.Range(0.08f, 0.22f)));
            // Each drop in a run starts 15 to 40 ms (120 to 320 samples) after the one before. at
            // may pass length, in which case the drop wraps.
            at += size_t(rng.Range(0.015f, 0.04f) * kRate);
        }
    }
    for (int i = 0; i < 14; ++i) {
        const size_t at = rng.Below(uint32_t(length));
        AddWrapped(loop, at, Splash(rng, rng.Range(0.03f, 0.09f), rng.Range(0.25f, 0.5f)));
    }
    Waveform wave{kRate, std::move(loop)};
    // This second pass sets the final level with the events included; the bed's earlier
    // normalisation only fixes its balance against them.
    Normalise(wave.samples, 0.2f, 0.92f);
    return wave;
}

} // namespace soundgen
