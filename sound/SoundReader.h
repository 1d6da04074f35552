// A source of PCM sample data for a sound buffer.
#pragma once

#include <windows.h>
#include <mmsystem.h>

class SoundReader {
public:
    virtual ~SoundReader() = default;
    // Opens resource resourceId, or when there is none the file fileName.
    virtual HRESULT Open(int resourceId, const char* fileName) = 0;
    // Rewinds to the first sample.
    virtual HRESULT Reset() = 0;
    // Copies up to byteCount bytes of samples to destination; the count copied.
    virtual DWORD Read(DWORD byteCount, BYTE* destination) = 0;
    virtual HRESULT Close() = 0;

    // Bytes of sample data.
    virtual DWORD Size() const = 0;
    // The sample format (nullptr until opened).
    virtual const WAVEFORMATEX* Format() const = 0;
};
