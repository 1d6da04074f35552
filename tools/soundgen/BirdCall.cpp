/*
 * Synthesises bird calls as float sample vectors. Chirp renders one note as an exponential pitch
 * sweep with a slight warble. The sweep sits under a sine-squared envelope and carries a faint
 * second harmonic. Phrase joins chirps end to end, following each note with its own trailing
 * silence.
 */
#include "tools/soundgen/BirdCall.h"

#include <cmath>

namespace soundgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

std::vector<float> Chirp(int rate, const Note& note, float amplitude) {
    // The sample count truncates: for example, 0.05 s at 22050 Hz gives 1102 samples.
    const size_t n = size_t(note.seconds * rate);
    std::vector<float> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        // Exponential sweep with a slight warble.
        const double hz = note.fromHz * std::pow(double(note.toHz) / note.fromHz, t) *
                          (1.0 + 0.015 * std::sin(kTwoPi * 38.0 * i / rate));
        // Phase is accumulated per sample rather than computed as frequency × time, so the
        // sweeping pitch never jumps in phase.
        phase += kTwoPi * hz / rate;
        const double env = std::pow(std::sin(3.141592653589793 * t), 2.0);
        // Dividing by 1.18, the sum of the fundamental and overtone weights, keeps every sample
        // within ±amplitude.
        out[i] =
            float(amplitude * env * (std::sin(phase) + 0.18 * std::sin(2.0 * phase + 0.5)) / 1.18);
    }
    return out;
}

std::vector<float> Phrase(int rate, std::span<const Note> notes, float amplitude) {
    std::vector<float> out;
    for (const Note& note : notes) {
        const std::vector<float> c = Chirp(rate, note, amplitude);
        out.insert(out.end(), c.begin(), c.end());
        out.insert(out.end(), size_t(note.gapAfter * rate), 0.0f);
    }
    return out;
}

} // namespace soundgen
