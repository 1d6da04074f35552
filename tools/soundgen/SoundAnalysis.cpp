/*
 * Measures sounds. Rms gives the level. PowerSpectrum averages Hann-windowed radix-2 FFT frames,
 * reading the signal as a circle. BandShare turns that spectrum into the fraction of power in a
 * band. MeasureLoopJoin compares the jump and the level at the wrap point with the rest of the
 * loop.
 */
#include "tools/soundgen/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace soundgen {

namespace {

constexpr size_t kFrame = 1024;

// An in-place iterative radix-2 FFT whose size must be a power of two, as kFrame is. It does the
// bit-reversal permutation first, then butterflies of doubling span.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // j tracks the bit reversal of i by adding one from the top bit down: it clears the leading
    // ones, then sets the next zero bit.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once instead of twice.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / double(len);
        const std::complex<double> wl(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

} // namespace

double Rms(std::span<const float> samples) {
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

std::vector<double> PowerSpectrum(std::span<const float> samples) {
    std::vector<double> power(kFrame / 2 + 1, 0.0);
    if (samples.empty())
        return power;
    std::vector<std::complex<double>> frame(kFrame);
    const size_t n = samples.size();
    const size_t hop = kFrame / 2;
    // At least one frame is taken, even for input shorter than one hop. For example, 2205 samples
    // with a hop of 512 give 4 frames. Indices taken modulo n make frames that run past the end
    // wrap to the start.
    const size_t frames = std::max<size_t>(1, n / hop);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t i = 0; i < kFrame; ++i) {
            const double w =
                0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * double(i) / kFrame);
            frame[i] = samples[(f * hop + i) % n] * w;
        }
        Fft(frame);
        for (size_t k = 0; k <= kFrame / 2; ++k)
            power[k] += std::norm(frame[k]) / double(frames);
    }
    return power;
}

double BandShare(std::span<const float> samples, int rate, double loHz, double hiHz) {
    const std::vector<double> power = PowerSpectrum(samples);
    double band = 0, total = 0;
    for (size_t k = 0; k < power.size(); ++k) {
        // Bin centre frequency. At 22050 Hz only bin 0 is cut by the 20 Hz floor; at 8000 Hz, bins
        // 0 to 2 (0, 7.8 and 15.6 Hz) are cut.
        const double hz = double(k) * rate / kFrame;
        if (hz < 20)
            continue;
        total += power[k];
        if (hz >= loHz && hz < hiHz)
            band += power[k];
    }
    return total > 0 ? band / total : 0;
}

LoopJoin MeasureLoopJoin(std::span<const float> samples, int rate) {
    LoopJoin j{};
    const size_t n = samples.size();
    if (n < 4)
        return j;
    j.step = std::fabs(double(samples[0]) - samples[n - 1]);
    std::vector<double> steps(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        steps[i] = std::fabs(double(samples[i + 1]) - samples[i]);
    // Because the factor is below 1, q always indexes inside steps.
    const size_t q = size_t(double(steps.size()) * 0.995);
    // nth_element places the q-th smallest step at position q without sorting the rest.
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(q), steps.end());
    j.stepQuantile = steps[q];
    // 25 ms of samples, capped at half the loop. At 22050 Hz this is 551, so around holds 1102
    // samples straddling the join.
    const size_t half = std::min(n / 2, size_t(rate) / 40);
    std::vector<float> around;
    around.insert(around.end(), samples.end() - std::ptrdiff_t(half), samples.end());
    around.insert(around.end(), samples.begin(), samples.begin() + std::ptrdiff_t(half));
    const double whole = Rms(samples);
    j.levelRatio = whole > 0 ? Rms(around) / whole : 0;
    return j;
}

} // namespace soundgen
