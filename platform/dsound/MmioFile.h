// One open multimedia file: a block of memory or a disk file, read through an
// MMIOINFO-style buffer so that callers can use direct buffer access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <mmsystem.h>

namespace mmio {

class MmioFile {
public:
    // The size bytes at data are the file; they stay owned by the caller.
    static std::unique_ptr<MmioFile> OpenMemory(const char* data, LONG size, DWORD flags);
    // bufferSize 0 opens the file unbuffered; userBuffer (bufferSize bytes)
    // replaces the internal buffer when given.
    static std::unique_ptr<MmioFile> OpenDisk(const char* path, LONG bufferSize, char* userBuffer,
                                              DWORD flags, UINT* error);
    ~MmioFile();
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;

    LONG Read(char* destination, LONG count);
    LONG Seek(LONG offset, int origin);
    int64_t Position() const;
    int64_t Size() const { return m_size; }

    void GetInfo(MMIOINFO& info) const;
    MMRESULT SetInfo(const MMIOINFO& info);
    MMRESULT Advance(MMIOINFO* info, UINT flags);

    MMRESULT Descend(MMCKINFO& chunk, const MMCKINFO* parent, UINT flags);
    MMRESULT Ascend(const MMCKINFO& chunk);

    void SetHandle(HMMIO handle) { m_info.hmmio = handle; }

private:
    MmioFile() = default;
    bool Buffered() const { return m_info.pchBuffer != nullptr; }
    // Moves to an absolute position in 0..size.
    bool MoveTo(int64_t position);
    // Loads the buffer from the current position; the number of bytes loaded.
    LONG Fill();
    bool ReadExact(void* destination, LONG count);

    bool m_memory = false;
    FILE* m_file = nullptr;
    int64_t m_size = 0;
    // The position of an unbuffered disk file.
    int64_t m_position = 0;
    std::vector<char> m_ownBuffer;
    MMIOINFO m_info{};
};

} // namespace mmio
