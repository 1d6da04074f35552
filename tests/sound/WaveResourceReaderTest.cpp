// Reading RIFF WAVE sounds from resources and files, and refusing broken ones.
#include "sound/WaveResourceReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RiffBytes.h"

using namespace soundtest;

namespace {

// The file name depends only on the process id, so one TempWave at a time per process. The loop
// below destroys each one before making the next.
class TempWave {
public:
    explicit TempWave(const std::string& bytes)
        : m_path(std::filesystem::temp_directory_path() /
                 ("velmora-wave-" + std::to_string(getpid()) + ".wav")) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before Open reads it.
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempWave() { std::filesystem::remove(m_path); }
    const char* Path() const { return m_path.c_str(); }

private:
    std::filesystem::path m_path;
};

// The resource ids of the test program hold no 999.
constexpr int kNoResource = 999;

// Returns the whole resource, headers included, or an empty string when the id is absent.
std::string ResourceBytes(int id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "WAVFILE");
    if (!found) {
        return {};
    }
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    return std::string(data, SizeofResource(nullptr, found));
}

TEST(WaveResourceReaderTest, ReadsTheSamplesOfAResourceInPiecesAndAgainAfterReset) {
    const std::string file = ResourceBytes(105);
    ASSERT_GT(file.size(), 44u);
    const std::string samples = file.substr(44);

    WaveResourceReader reader;
    ASSERT_EQ(reader.Open(105, ""), S_OK);
    const WAVEFORMATEX* format = reader.Format();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format->nChannels, 1);
    EXPECT_EQ(format->nSamplesPerSec, 22050u);
    EXPECT_EQ(format->wBitsPerSample, 8);
    EXPECT_EQ(format->cbSize, 0);
    ASSERT_EQ(reader.Size(), samples.size());

    std::vector<BYTE> read(samples.size() + 100);
    // Read returns the bytes it copied. The second request is cut to what is left of the data
    // chunk, and a read at the end returns 0.
    EXPECT_EQ(reader.Read(5000, read.data()), 5000u);
    EXPECT_EQ(reader.Read(100000, read.data() + 5000), samples.size() - 5000)
        << "no more than the data chunk";
    EXPECT_EQ(reader.Read(10, read.data()), 0u);
    EXPECT_EQ(std::memcmp(read.data(), samples.data(), samples.size()), 0);

    // Reset goes back to the first sample of the data chunk.
    ASSERT_EQ(reader.Reset(), S_OK);
    BYTE first[8] = {};
    EXPECT_EQ(reader.Read(8, first), 8u);
    EXPECT_EQ(std::memcmp(first, samples.data(), 8), 0);
}

TEST(WaveResourceReaderTest, OpensTheFileWhenThereIsNoResource) {
    const std::string samples(1001, '\x80');
    // A 7-byte LIST chunk sits between fmt and data, so the reader has to step over a chunk it
    // does not know to find the samples.
    TempWave wave(Form("RIFF", "WAVE",
                       Chunk("fmt ", PcmFormatBytes(2, 44100, 16) + Le16(0)) +
                           Chunk("LIST", "INFOodd") + Chunk("data", samples)));
    WaveResourceReader reader;
    ASSERT_EQ(reader.Open(kNoResource, wave.Path()), S_OK);
    EXPECT_EQ(reader.Format()->nChannels, 2);
    EXPECT_EQ(reader.Format()->cbSize, 0) << "a PCM record has no extra bytes";
    EXPECT_EQ(reader.Size(), 1001u);
    std::vector<BYTE> read(2000);
    EXPECT_EQ(reader.Read(2000, read.data()), 1001u);

    WaveResourceReader missing;
    // An empty, null or absent path all fail, and Format then stays null.
    EXPECT_EQ(missing.Open(kNoResource, ""), E_FAIL);
    EXPECT_EQ(missing.Open(kNoResource, nullptr), E_FAIL);
    EXPECT_EQ(missing.Open(kNoResource, "/no/such/velmora.wav"), E_FAIL);
    EXPECT_EQ(missing.Format(), nullptr);
}

TEST(WaveResourceReaderTest, NonPcmFormatRecordHoldsItsExtraBytes) {
    const std::string extra = "\xAB\xCD";
    // Format tag 2 with cbSize 2 and two more bytes. The record Format returns must carry those
    // bytes directly after the WAVEFORMATEX.
    TempWave wave(WaveFile(PcmFormatBytes(1, 22050, 4, 2) + Le16(2) + extra, "abcd"));
    WaveResourceReader reader;
    ASSERT_EQ(reader.Open(kNoResource, wave.Path()), S_OK);
    const WAVEFORMATEX* format = reader.Format();
    EXPECT_EQ(format->wFormatTag, 2);
    ASSERT_EQ(format->cbSize, 2);
    // 18 + 2 bytes: the two after the record are the chunk's.
    const BYTE* after = reinterpret_cast<const BYTE*>(format) + sizeof(WAVEFORMATEX);
    EXPECT_EQ(after[0], 0xAB);
    EXPECT_EQ(after[1], 0xCD);
}

TEST(WaveResourceReaderTest, RefusesMalformedWaves) {
    const std::string pcm = PcmFormatBytes(1, 8000, 8);
    const std::string data = Chunk("data", "12345678");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one rule. In the last one, RIFF size 40 ends 4 bytes into the 8 samples (4
    // + 24 + 8 header bytes = 36), so the data chunk runs past the RIFF chunk. "cut off by the
    // end" claims 16 fmt bytes but holds only 2.
    const Case cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + Le32(4) + "WAVE"},
        {"not WAVE", Form("RIFF", "AVI ", Chunk("fmt ", pcm) + data)},
        {"no fmt chunk", Form("RIFF", "WAVE", data)},
        {"14-byte fmt chunk", Form("RIFF", "WAVE", Chunk("fmt ", pcm.substr(0, 14)) + data)},
        {"fmt chunk cut off by the end", "RIFF" + Le32(24) + "WAVEfmt " + Le32(16) + "\x01\x00"},
        {"cbSize outside the fmt chunk",
         Form("RIFF", "WAVE", Chunk("fmt ", PcmFormatBytes(1, 8000, 4, 2)) + data)},
        {"extra bytes outside the fmt chunk",
         Form("RIFF", "WAVE", Chunk("fmt ", PcmFormatBytes(1, 8000, 4, 2) + Le16(8)) + data)},
        {"no data chunk", Form("RIFF", "WAVE", Chunk("fmt ", pcm))},
        {"data size past the end", WaveFile(pcm, "").substr(0, 36) + "data" + Le32(100) + "1234"},
        {"data past the RIFF chunk",
         "RIFF" + Le32(40) + "WAVE" + Chunk("fmt ", pcm) + "data" + Le32(8) + "12345678"},
    };
    for (const Case& c : cases) {
        TempWave wave(c.bytes);
        WaveResourceReader reader;
        EXPECT_EQ(reader.Open(kNoResource, wave.Path()), E_FAIL) << c.what;
        // A refused file leaves no state behind: there is no format and no sample to read.
        EXPECT_EQ(reader.Format(), nullptr) << c.what;
        BYTE sample = 0;
        EXPECT_EQ(reader.Read(1, &sample), 0u) << c.what;
    }
}

} // namespace
