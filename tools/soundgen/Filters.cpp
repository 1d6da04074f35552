/*
 * Implements a one-pole smoother and a direct-form-I biquad. The biquad's coefficients come from
 * the cookbook low-pass, high-pass and band-pass designs. Each factory computes raw coefficients,
 * and the private constructor divides them all by a0, so the per-sample step needs no division.
 */
#include "tools/soundgen/Filters.h"

#include <cmath>

namespace soundgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

OnePole::OnePole(float cutoffHz, int rate)
    : m_k(float(1.0 - std::exp(-2.0 * kPi * cutoffHz / rate))) {}

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : m_b0(b0 / a0), m_b1(b1 / a0), m_b2(b2 / a0), m_a1(a1 / a0), m_a2(a2 / a0) {}

Biquad Biquad::LowPass(float hz, float q, int rate) {
    const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(float hz, float q, int rate) {
    const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(float hz, float q, int rate) {
    const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::operator()(float x) {
    // Each call shifts the two-sample input and output histories, so one instance must filter a
    // single stream, sample by sample in order.
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1, m_x1 = x;
    m_y2 = m_y1, m_y1 = y;
    return float(y);
}

} // namespace soundgen
