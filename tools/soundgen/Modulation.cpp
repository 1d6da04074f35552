/*
 * Produces slowly varying gains. SmoothRandom walks between random knots with a smoothstep ease.
 * PeriodicSwell sums sine partials over the loop's phase, so its value repeats every loopSamples
 * samples.
 */
#include "tools/soundgen/Modulation.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

SmoothRandom::SmoothRandom(int rate, float hz, uint64_t seed)
    : m_rng(seed), m_interval(std::max(1, int(rate / hz))) {
    m_from = m_rng.Range(-1, 1);
    m_to = m_rng.Range(-1, 1);
}

float SmoothRandom::operator()() {
    // At each knot the old target becomes the new start, so the curve stays continuous. Because
    // smoothstep has zero slope at both ends, the curve also has no corner there.
    if (m_pos == m_interval) {
        m_pos = 0;
        m_from = m_to;
        m_to = m_rng.Range(-1, 1);
    }
    const float t = float(m_pos++) / m_interval;
    return m_from + (m_to - m_from) * t * t * (3 - 2 * t);
}

float PeriodicSwell(size_t sample, size_t loopSamples, std::initializer_list<Partial> partials) {
    const double phase =
        2.0 * 3.14159265358979323846 * double(sample % loopSamples) / double(loopSamples);
    double gain = 1.0;
    for (const Partial& p : partials)
        gain += p.depth * std::sin(p.cycles * phase + p.phase);
    return float(gain);
}

} // namespace soundgen
