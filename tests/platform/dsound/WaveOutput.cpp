/*
 * Points OpenAL Soft, through a per-process config file and environment variables, either at its
 * wave backend or at a backend that does not exist. It reads back the wave file that the last
 * closed device wrote. ReadRecording walks the RIFF chunks: it takes the format from "fmt " and
 * converts the first "data" chunk into float left and right channels. Onset, Rms, Peak and
 * Decibels are the measurements the tests apply to that recording. Both output files are removed
 * when the process exits.
 */
#include "WaveOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace soundtest {

namespace {

std::filesystem::path OutputBase() {
    // The process id in the name keeps test processes running in parallel from sharing files.
    return std::filesystem::temp_directory_path() /
           ("velmora-sound-" + std::to_string(static_cast<long>(getpid())));
}

std::filesystem::path OutputFile() {
    std::filesystem::path path = OutputBase();
    path += ".wav";
    return path;
}

std::filesystem::path ConfigFile() {
    std::filesystem::path path = OutputBase();
    path += ".conf";
    return path;
}

void RemoveOutputFiles() {
    std::error_code ignored;
    // The error_code overload keeps removal of an absent file from throwing during exit.
    std::filesystem::remove(OutputFile(), ignored);
    std::filesystem::remove(ConfigFile(), ignored);
}

uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // memcpy reads from any offset regardless of alignment, in host byte order.
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

uint16_t U16(const std::string& bytes, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

void WriteConfig(const std::string& drivers, const std::string& waveFile) {
    std::ofstream config(ConfigFile());
    config << "[general]\n"
           << "drivers = " << drivers << "\n"
           << "channels = stereo\n"
           << "sample-type = int16\n"
           << "frequency = 44100\n"
           << "period_size = 512\n"
           << "hrtf = false\n"
           << "stereo-mode = speakers\n"
           << "stereo-encoding = panpot\n"
           << "output-limiter = false\n"
           << "dither = false\n"
           << "[wave]\n"
           << "file = " << waveFile << "\n";
    // Overwrite is set to 1, so a later call replaces an earlier routing in the environment.
    setenv("ALSOFT_CONF", ConfigFile().c_str(), 1);
    setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
    // A function-local static is initialized once, so the exit handler is registered a single time
    // however often WriteConfig runs.
    static const bool cleanup = (std::atexit(RemoveOutputFiles), true);
    (void)cleanup;
}

} // namespace

void RouteOutputToFile() {
    WriteConfig("wave", OutputFile().string());
}

void RouteOutputNowhere() {
    // A driver name matching no backend, so opening a device fails; no wave file is named.
    WriteConfig("velmora-no-such-backend", "");
}

Recording ReadRecording() {
    Recording recording;
    std::ifstream in(OutputFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Files shorter than the 12-byte RIFF header, or with the wrong tags, give an empty recording
    // with rate 0.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return recording;
    }
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    size_t at = 12;
    // Each chunk begins with an 8-byte header: a 4-byte id, then a 32-bit size.
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = U32(bytes, at + 4);
        const size_t data = at + 8;
        // The fmt fields used are the tag at offset 0, channels at 2, rate at 4 and bits at 14.
        if (id == "fmt " && data + 16 <= bytes.size()) {
            uint16_t tag = U16(bytes, data);
            channels = U16(bytes, data + 2);
            recording.rate = static_cast<int>(U32(bytes, data + 4));
            bits = U16(bytes, data + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID, whose first two
            // bytes, at offset 24, hold the tag. Tag 3 is IEEE float; any other tag is read as
            // 16-bit integer.
            if (tag == 0xFFFE && data + 26 <= bytes.size()) {
                tag = U16(bytes, data + 24);
            }
            isFloat = tag == 3;
        } else if (id == "data" && channels > 0) {
            // The size field may not have been finished: trust the file's length.
            const size_t available = bytes.size() - data;
            // A size of 0 or one past the end means the rest of the file is used. For example,
            // 8820 remaining bytes of 16-bit stereo give 2205 frames.
            const size_t length = (size == 0 || size > available) ? available : size;
            const size_t frameBytes = static_cast<size_t>(channels * bits / 8);
            // A partial frame at the end is dropped.
            for (size_t frame = 0; (frame + 1) * frameBytes <= length; ++frame) {
                float sample[2] = {0.0f, 0.0f};
                // Only the first two channels are kept.
                for (int c = 0; c < channels && c < 2; ++c) {
                    const size_t p = data + frame * frameBytes + static_cast<size_t>(c * bits / 8);
                    if (isFloat) {
                        std::memcpy(&sample[c], bytes.data() + p, sizeof(float));
                    } else {
                        // Signed 16-bit divided by 32768 gives a value in [-1, 1); -32768 maps to
                        // exactly -1.
                        sample[c] = static_cast<int16_t>(U16(bytes, p)) / 32768.0f;
                    }
                }
                recording.left.push_back(sample[0]);
                // Mono is copied to the right channel, so both vectors keep the same length that
                // size() reports.
                recording.right.push_back(channels > 1 ? sample[1] : sample[0]);
            }
            // Only the first data chunk is read.
            break;
        }
        // Chunk bodies are padded to an even length. A 5-byte chunk at offset 12 puts the next one
        // at 12 + 8 + 5 + 1 = 26.
        at = data + size + (size & 1);
    }
    return recording;
}

size_t Onset(const Recording& recording, float threshold) {
    for (size_t i = 0; i < recording.size(); ++i) {
        if (std::fabs(recording.left[i]) > threshold || std::fabs(recording.right[i]) > threshold) {
            // The first index where either channel's magnitude exceeds the threshold.
            return i;
        }
    }
    return recording.size();
}

double Rms(const std::vector<float>& samples, size_t begin, size_t end) {
    // An empty or out-of-range span gives 0 instead of dividing by zero.
    if (end <= begin || end > samples.size()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) {
        // Accumulated in double to keep long sums precise.
        sum += double{samples[i]} * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

float Peak(const Recording& recording) {
    float peak = 0.0f;
    for (size_t i = 0; i < recording.size(); ++i) {
        peak = std::max({peak, std::fabs(recording.left[i]), std::fabs(recording.right[i])});
    }
    return peak;
}

double Decibels(double ratio) {
    // Amplitude ratio to decibels: 0.5 gives about -6.02 dB, 2 gives about +6.02 dB.
    return 20.0 * std::log10(ratio);
}

} // namespace soundtest
