// Test support: OpenAL Soft's mixed output written to a wave file and read back
// for measurement.  The wave backend renders in real time, so a test plays for
// a few hundred milliseconds, closes the device (which finishes the file) and
// reads the recording.
#pragma once

#include <cstddef>
#include <vector>

namespace soundtest {

// Sends every audio device of this process to a wave file: stereo, 16-bit,
// 44.1 kHz, no HRTF, limiter or dither.  Call before the first device opens
// (OpenAL Soft reads its configuration once).
void RouteOutputToFile();

// Makes every audio device of this process fail to open.  Call before the first
// device opens.
void RouteOutputNowhere();

struct Recording {
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;
    size_t size() const { return left.size(); }
};

// What the last closed device wrote; empty when nothing was written.
Recording ReadRecording();

// The first sample louder than threshold on either channel; size() when none.
size_t Onset(const Recording& recording, float threshold = 0.005f);
double Rms(const std::vector<float>& samples, size_t begin, size_t end);
// The largest magnitude on either channel.
float Peak(const Recording& recording);
double Decibels(double ratio);

} // namespace soundtest
