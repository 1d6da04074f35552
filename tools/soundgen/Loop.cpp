/*
 * Turns rendered buffers into seamless loops and sets their level. CrossfadeLoop cuts a loop from
 * an over-long render, AddWrapped mixes one-off events into it circularly, and Normalise or
 * LimitPeak scale the result.
 */
#include "tools/soundgen/Loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soundgen {

std::vector<float> CrossfadeLoop(std::span<const float> render, size_t length, size_t fade) {
    // Throws when the render cannot supply both the loop and the fade tail beyond it. A fade equal
    // to length is accepted.
    if (fade > length || render.size() < length + fade)
        throw std::invalid_argument("render too short for the loop and its crossfade");
    std::vector<float> loop(render.begin(), render.begin() + std::ptrdiff_t(length));
    for (size_t i = 0; i < fade; ++i) {
        // The half-sample offset keeps t strictly inside (0, π/2). With fade 4, t runs π/16,
        // 3π/16, 5π/16 and 7π/16, so neither the head nor the tail ever gets exactly zero weight.
        const double t = (double(i) + 0.5) / double(fade) * 1.5707963267948966;
        loop[i] = float(render[i] * std::sin(t) + render[length + i] * std::cos(t));
    }
    return loop;
}

void AddWrapped(std::vector<float>& loop, size_t start, std::span<const float> event, float gain) {
    if (loop.empty())
        return;
    for (size_t i = 0; i < event.size(); ++i)
        loop[(start + i) % loop.size()] += event[i] * gain;
}

void Normalise(std::vector<float>& samples, float rms, float peak) {
    double sum = 0;
    float top = 0;
    for (float s : samples) {
        sum += double(s) * s;
        top = std::max(top, std::fabs(s));
    }
    if (sum <= 0)
        return;
    // Example: a measured RMS of 0.5 with target 0.2 gives k = 0.4. If the top sample is 3, then 3
    // × 0.4 = 1.2 exceeds a peak of 0.92, so k becomes 0.92 / 3.
    float k = float(rms / std::sqrt(sum / double(samples.size())));
    if (top * k > peak)
        k = peak / top;
    for (float& s : samples)
        s *= k;
}

void LimitPeak(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    if (top > peak)
        for (float& s : samples)
            s *= peak / top;
}

} // namespace soundgen
