// The few recursive filters the synthesiser needs.
#pragma once

namespace soundgen {

// A one-pole low-pass: y += (x − y) × k, k from the cut-off frequency.
class OnePole {
public:
    OnePole(float cutoffHz, int rate);
    float operator()(float x) { return m_y += (x - m_y) * m_k; }

private:
    float m_k;
    float m_y = 0;
};

// A second-order section in direct form I with the usual audio-cookbook
// designs.
class Biquad {
public:
    static Biquad LowPass(float hz, float q, int rate);
    static Biquad HighPass(float hz, float q, int rate);
    static Biquad BandPass(float hz, float q, int rate); // 0 dB peak gain

    float operator()(float x);

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

} // namespace soundgen
