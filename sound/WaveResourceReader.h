// Reads a RIFF WAVE sound from an embedded "WAVFILE" resource or from a file,
// through the multimedia file I/O functions.  Malformed data (a chunk that
// runs past its parent or the end of the data, a "fmt " chunk under 16 bytes or
// too short for its cbSize) fails Open; nothing is read out of bounds.
#pragma once

#include <vector>

#include "sound/SoundReader.h"

class WaveResourceReader : public SoundReader {
public:
    WaveResourceReader() = default;
    ~WaveResourceReader() override;
    WaveResourceReader(const WaveResourceReader&) = delete;
    WaveResourceReader& operator=(const WaveResourceReader&) = delete;

    // E_FAIL when neither the resource nor the file exists or the data is not
    // a well-formed WAVE.
    HRESULT Open(int resourceId, const char* fileName) override;
    // Reads a WAVE held in memory, which must outlive the reader.
    HRESULT OpenMemory(const void* bytes, DWORD size);
    // Moves to the start of the "data" chunk; E_FAIL when it is missing or
    // runs past the RIFF chunk or the end of the data.
    HRESULT Reset() override;
    DWORD Read(DWORD byteCount, BYTE* destination) override;
    HRESULT Close() override;

    DWORD Size() const override { return m_ckData.cksize; }
    // 18 bytes for PCM (cbSize 0), 18 + cbSize bytes otherwise.
    const WAVEFORMATEX* Format() const override;

private:
    // Reads the format and finds the data chunk of the opened stream.
    HRESULT Start();
    HRESULT ReadFormat();

    std::vector<BYTE> m_format;
    HMMIO m_hmmio = nullptr;
    MMCKINFO m_ckData{};
    MMCKINFO m_ckRiff{};
    // Bytes of the data chunk not yet read.
    DWORD m_remaining = 0;
};
