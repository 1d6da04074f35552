/*
 * Parses a RIFF WAVE through the multimedia file I/O functions, from an embedded resource held in
 * memory or from a file. Open picks the source. Start then runs ReadFormat, which copies the
 * format chunk into m_format, and Reset, which finds the data chunk. Read streams data bytes and
 * counts down m_remaining. m_ckRiff is kept from ReadFormat because every Reset searches inside it
 * again.
 */
#include "sound/WaveResourceReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// The end of a chunk's data, as a file offset.
int64_t ChunkEnd(const MMCKINFO& chunk) {
    // The sum is taken in 64 bits so a large offset plus size cannot wrap a DWORD.
    return int64_t{chunk.dwDataOffset} + chunk.cksize;
}

} // namespace

WaveResourceReader::~WaveResourceReader() {
    Close();
}

HRESULT WaveResourceReader::Open(int resourceId, const char* fileName) {
    // A resource with this id wins over the file. If the resource is found but cannot be locked,
    // the file is not tried.
    const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), "WAVFILE");
    if (resource) {
        const HGLOBAL data = LoadResource(nullptr, resource);
        const void* bytes = data ? LockResource(data) : nullptr;
        if (!bytes) {
            return E_FAIL;
        }
        return OpenMemory(bytes, SizeofResource(nullptr, resource));
    }
    Close();
    m_format.clear();
    // With no file name, m_hmmio stays null and Start fails with E_FAIL.
    if (fileName && *fileName) {
        m_hmmio = mmioOpenA(const_cast<LPSTR>(fileName), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    }
    return Start();
}

HRESULT WaveResourceReader::OpenMemory(const void* bytes, DWORD size) {
    Close();
    m_format.clear();
    // cchBuffer is a LONG, so sizes beyond its range are refused.
    if (!bytes || size > 0x7FFFFFFF) {
        return E_FAIL;
    }
    MMIOINFO info{};
    // FOURCC_MEM makes mmio read directly from the given memory instead of from a file.
    info.fccIOProc = FOURCC_MEM;
    // Read-only use: the memory procedure never writes through the buffer.
    info.pchBuffer = static_cast<HPSTR>(const_cast<void*>(bytes));
    info.cchBuffer = static_cast<LONG>(size);
    m_hmmio = mmioOpenA(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
    return Start();
}

HRESULT WaveResourceReader::Start() {
    // Cleared first so that Size and Read show nothing from an earlier sound when this open fails.
    m_ckData = MMCKINFO{};
    m_ckRiff = MMCKINFO{};
    m_remaining = 0;
    if (!m_hmmio) {
        return E_FAIL;
    }
    if (FAILED(ReadFormat()) || FAILED(Reset())) {
        Close();
        m_format.clear();
        return E_FAIL;
    }
    return S_OK;
}

// Descends into the outer chunk, which must be RIFF with form type WAVE; the fmt chunk is then
// searched for only inside it.
HRESULT WaveResourceReader::ReadFormat() {
    if (mmioDescend(m_hmmio, &m_ckRiff, nullptr, 0) != MMSYSERR_NOERROR ||
        m_ckRiff.ckid != FOURCC_RIFF || m_ckRiff.fccType != kWave) {
        return E_FAIL;
    }
    MMCKINFO ckFormat{};
    ckFormat.ckid = kFmt;
    if (mmioDescend(m_hmmio, &ckFormat, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        ckFormat.cksize < sizeof(PCMWAVEFORMAT)) {
        return E_FAIL;
    }
    PCMWAVEFORMAT pcm{};
    if (mmioRead(m_hmmio, reinterpret_cast<HPSTR>(&pcm), sizeof pcm) != sizeof pcm) {
        return E_FAIL;
    }
    WORD extraBytes = 0;
    // Non-PCM formats carry cbSize and that many extra bytes. For example, cbSize 22 needs a chunk
    // of at least 18 + 22 = 40 bytes.
    if (pcm.wf.wFormatTag != WAVE_FORMAT_PCM) {
        // The cbSize field and the bytes it counts must lie inside the chunk.
        if (ckFormat.cksize < sizeof(WAVEFORMATEX) ||
            mmioRead(m_hmmio, reinterpret_cast<HPSTR>(&extraBytes), sizeof extraBytes) !=
                sizeof extraBytes ||
            ckFormat.cksize < sizeof(WAVEFORMATEX) + extraBytes) {
            return E_FAIL;
        }
    }
    // m_format is laid out as a WAVEFORMATEX: the 16 PCM bytes, then cbSize (0 for PCM), then the
    // extra bytes.
    m_format.assign(sizeof(WAVEFORMATEX) + extraBytes, 0);
    std::memcpy(m_format.data(), &pcm, sizeof pcm);
    std::memcpy(m_format.data() + offsetof(WAVEFORMATEX, cbSize), &extraBytes, sizeof extraBytes);
    if (extraBytes > 0 &&
        mmioRead(m_hmmio, reinterpret_cast<HPSTR>(m_format.data() + sizeof(WAVEFORMATEX)),
                 extraBytes) != extraBytes) {
        return E_FAIL;
    }
    // Leaves the stream positioned at the end of the fmt chunk.
    if (mmioAscend(m_hmmio, &ckFormat, 0) != MMSYSERR_NOERROR) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT WaveResourceReader::Reset() {
    if (!m_hmmio) {
        return E_FAIL;
    }
    m_remaining = 0;
    // The end position is the stream's size, used below to bound the data chunk. dwDataOffset + 4
    // skips the form type, so the search starts at the first subchunk.
    const LONG fileSize = mmioSeek(m_hmmio, 0, SEEK_END);
    if (fileSize < 0 || mmioSeek(m_hmmio, static_cast<LONG>(m_ckRiff.dwDataOffset + sizeof(FOURCC)),
                                 SEEK_SET) < 0) {
        return E_FAIL;
    }
    m_ckData = MMCKINFO{};
    m_ckData.ckid = kData;
    if (mmioDescend(m_hmmio, &m_ckData, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        return E_FAIL;
    }
    const int64_t end = ChunkEnd(m_ckData);
    // Data at offset 44 with cksize 1000 ends at 1044. In a 1000-byte stream that fails, and
    // m_ckData is cleared so Size reports 0.
    if (end > ChunkEnd(m_ckRiff) || end > fileSize) {
        m_ckData = MMCKINFO{};
        return E_FAIL;
    }
    m_remaining = m_ckData.cksize;
    return S_OK;
}

// Uses direct buffer access: it copies from the mmio buffer between pchNext and pchEndRead,
// refills with mmioAdvance when that span is empty, and stops early at the end of the stream.
// mmioSetInfo hands the advanced pchNext back so the next Read continues from there.
DWORD WaveResourceReader::Read(DWORD byteCount, BYTE* destination) {
    if (!m_hmmio || !destination) {
        return 0;
    }
    // Capped at the unread part of the data chunk, so Read never returns bytes that lie after it.
    const DWORD wanted = std::min(byteCount, m_remaining);
    MMIOINFO info{};
    if (mmioGetInfo(m_hmmio, &info, 0) != MMSYSERR_NOERROR) {
        return 0;
    }
    DWORD copied = 0;
    while (copied < wanted) {
        if (info.pchNext == info.pchEndRead) {
            if (mmioAdvance(m_hmmio, &info, MMIO_READ) != MMSYSERR_NOERROR ||
                info.pchNext == info.pchEndRead) {
                break;
            }
        }
        const DWORD available = static_cast<DWORD>(info.pchEndRead - info.pchNext);
        const DWORD n = std::min(wanted - copied, available);
        std::memcpy(destination + copied, info.pchNext, n);
        info.pchNext += n;
        copied += n;
    }
    mmioSetInfo(m_hmmio, &info, 0);
    m_remaining -= copied;
    return copied;
}

// Always returns S_OK; calling it again does nothing.
HRESULT WaveResourceReader::Close() {
    if (m_hmmio) {
        mmioClose(m_hmmio, 0);
        m_hmmio = nullptr;
    }
    return S_OK;
}

const WAVEFORMATEX* WaveResourceReader::Format() const {
    return m_format.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(m_format.data());
}
