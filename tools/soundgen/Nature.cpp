// WAVFILE 108: wind in the leaves and a few birds.
#include "tools/soundgen/BirdCall.h"
#include "tools/soundgen/Filters.h"
#include "tools/soundgen/Loop.h"
#include "tools/soundgen/Modulation.h"
#include "tools/soundgen/Sounds.h"

#include <algorithm>

namespace soundgen {

Waveform Nature() {
    constexpr int kRate = 22050;
    const size_t length = size_t(4.3 * kRate);
    const size_t fade = size_t(0.4 * kRate);
    const size_t preroll = kRate / 2;
    procgen::Rng rng(108);

    // Leaves: bright noise in bursts of rustling; under it a soft low wind;
    // both rise and fall with the gusts, which repeat with the loop.
    Biquad leaves = Biquad::BandPass(3200, 0.45f, kRate);
    Biquad air = Biquad::HighPass(6000, 0.7f, kRate);
    Biquad low = Biquad::LowPass(180, 0.7f, kRate);
    SmoothRandom rustle(kRate, 16.0f, 1081);
    SmoothRandom stir(kRate, 3.0f, 1082);
    std::vector<float> render(length + fade);
    for (size_t n = 0; n < preroll + length + fade; ++n) {
        const float w = rng.Range(-1, 1);
        const float bright = leaves(w) + 0.3f * air(w);
        const float burst = std::max(0.0f, 0.45f + 0.4f * rustle() + 0.3f * stir());
        const float deep = low(w) * 3.0f;
        if (n < preroll)
            continue;
        const size_t i = n - preroll;
        const float gust = PeriodicSwell(i, length, {{1, 0.25f, 1.0f}, {2, 0.1f, 2.5f}});
        render[i] = (bright * burst + deep * 0.5f) * gust;
    }
    std::vector<float> loop = CrossfadeLoop(render, length, fade);
    Normalise(loop, 0.08f, 0.5f);

    // Birds, placed away from one another so the loop does not announce
    // itself: a far call, a song phrase, a pair of chirps and a single one.
    const Note far[] = {{2800, 2750, 0.12f, 0.06f}, {2450, 2350, 0.16f, 0.0f}};
    AddWrapped(loop, size_t(0.42 * kRate), Phrase(kRate, far, 0.12f));
    std::vector<Note> song = {{3600, 4200, 0.09f, 0.04f}, {4200, 3900, 0.08f, 0.03f}};
    for (int t = 0; t < 6; ++t)
        song.push_back({4800, 4300, 0.025f, 0.012f});
    song.push_back({3400, 2900, 0.14f, 0.0f});
    AddWrapped(loop, size_t(1.15 * kRate), Phrase(kRate, song, 0.42f));
    AddWrapped(loop, size_t(2.62 * kRate), Chirp(kRate, {3000, 5200, 0.05f, 0}, 0.3f));
    AddWrapped(loop, size_t(2.73 * kRate), Chirp(kRate, {3100, 5300, 0.05f, 0}, 0.28f));
    AddWrapped(loop, size_t(3.58 * kRate), Chirp(kRate, {5200, 3600, 0.07f, 0}, 0.33f));
    LimitPeak(loop, 0.92f);
    return {kRate, std::move(loop)};
}

} // namespace soundgen
