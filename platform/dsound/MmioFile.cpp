/*
 * Implements one read-only mmio file in three modes that share one set of MMIOINFO fields. A
 * memory file's buffer is the caller's bytes. A buffered disk file's buffer holds the window from
 * lBufOffset to pchEndRead. An unbuffered disk file tracks only m_position. Position and MoveTo
 * hide the mode from Read, Seek, Descend and Ascend, so the buffer pointers and offsets must stay
 * consistent after every move. GetInfo, SetInfo and Advance let callers read the buffer directly
 * and hand pchNext back.
 */
#include "MmioFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

// Chunk ids and sizes are copied straight from the file into DWORDs, so a big-endian host would
// read them byte-swapped.
static_assert(std::endian::native == std::endian::little, "RIFF fields are read in host order");

namespace mmio {

namespace {

// Pointers are compared as integers because a caller's pchNext may point outside the buffer, and
// C++ gives no guaranteed result when ordering unrelated pointers.
uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

UINT OpenError(int error) {
    switch (error) {
    case ENOENT:
        return MMIOERR_FILENOTFOUND;
    case ENOTDIR:
        return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
        return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return MMIOERR_TOOMANYOPENFILES;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

} // namespace

std::unique_ptr<MmioFile> MmioFile::OpenMemory(const char* data, LONG size, DWORD flags) {
    std::unique_ptr<MmioFile> file(new MmioFile());
    file->m_memory = true;
    file->m_size = size;
    MMIOINFO& info = file->m_info;
    info.dwFlags = flags;
    info.fccIOProc = FOURCC_MEM;
    info.cchBuffer = size;
    // The buffer is never written through: reading is all this file supports.
    info.pchBuffer = const_cast<char*>(data);
    // The whole file counts as already loaded: the buffer starts at offset 0 and ends at the
    // file's end, so lDiskOffset is size and Position is pchNext minus pchBuffer.
    info.pchNext = info.pchBuffer;
    info.pchEndRead = info.pchBuffer + size;
    info.pchEndWrite = info.pchBuffer + size;
    info.lBufOffset = 0;
    info.lDiskOffset = size;
    return file;
}

std::unique_ptr<MmioFile> MmioFile::OpenDisk(const char* path, LONG bufferSize, char* userBuffer,
                                             DWORD flags, UINT* error) {
    FILE* fp = std::fopen(path, "rb");
    if (!fp) {
        *error = OpenError(errno);
        return nullptr;
    }
    struct stat st {};
    // Only regular files up to 0x7FFFFFFF bytes are opened, so every offset fits the LONG fields
    // of MMIOINFO.
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0x7FFFFFFF) {
        std::fclose(fp);
        *error = MMIOERR_CANNOTOPEN;
        return nullptr;
    }
    std::unique_ptr<MmioFile> file(new MmioFile());
    file->m_file = fp;
    file->m_size = st.st_size;
    MMIOINFO& info = file->m_info;
    info.dwFlags = flags;
    info.fccIOProc = FOURCC_DOS;
    // With bufferSize 0 pchBuffer stays null, and that is what makes Buffered() false.
    if (bufferSize > 0) {
        if (!userBuffer) {
            file->m_ownBuffer.resize(static_cast<size_t>(bufferSize));
            userBuffer = file->m_ownBuffer.data();
        }
        info.cchBuffer = bufferSize;
        info.pchBuffer = userBuffer;
        info.pchNext = userBuffer;
        // pchEndRead equal to pchBuffer marks the buffer as empty, so the first Read calls Fill.
        info.pchEndRead = userBuffer;
        info.pchEndWrite = userBuffer + bufferSize;
    }
    return file;
}

MmioFile::~MmioFile() {
    if (m_file) {
        std::fclose(m_file);
    }
}

int64_t MmioFile::Position() const {
    if (m_memory || Buffered()) {
        return m_info.lBufOffset + (m_info.pchNext - m_info.pchBuffer);
    }
    return m_position;
}

bool MmioFile::MoveTo(int64_t position) {
    if (position < 0 || position > m_size) {
        return false;
    }
    if (m_memory) {
        m_info.pchNext = m_info.pchBuffer + position;
    } else if (Buffered()) {
        const int64_t loaded = m_info.pchEndRead - m_info.pchBuffer;
        // A target inside the loaded window, its end included, only moves pchNext; any other
        // target empties the buffer at that offset. Example: with 8192 bytes loaded from 0, moving
        // to 8192 leaves nothing available, so the next Read fills at 8192; moving to 10000 resets
        // lBufOffset to 10000.
        if (position >= m_info.lBufOffset && position <= m_info.lBufOffset + loaded) {
            m_info.pchNext = m_info.pchBuffer + (position - m_info.lBufOffset);
        } else {
            m_info.lBufOffset = static_cast<LONG>(position);
            m_info.pchNext = m_info.pchBuffer;
            m_info.pchEndRead = m_info.pchBuffer;
        }
    } else {
        m_position = position;
    }
    return true;
}

LONG MmioFile::Fill() {
    const int64_t position = Position();
    size_t loaded = 0;
    // A failed fseek leaves loaded at 0, which Read treats as end of file.
    if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) == 0) {
        loaded = std::fread(m_info.pchBuffer, 1, static_cast<size_t>(m_info.cchBuffer), m_file);
    }
    m_info.lBufOffset = static_cast<LONG>(position);
    m_info.pchNext = m_info.pchBuffer;
    m_info.pchEndRead = m_info.pchBuffer + loaded;
    m_info.lDiskOffset = static_cast<LONG>(position + static_cast<int64_t>(loaded));
    return static_cast<LONG>(loaded);
}

LONG MmioFile::Read(char* destination, LONG count) {
    if (count < 0 || (count > 0 && !destination)) {
        return -1;
    }
    if (m_memory) {
        const LONG n = static_cast<LONG>(std::min<int64_t>(count, m_size - Position()));
        if (n > 0) {
            std::memcpy(destination, m_info.pchNext, static_cast<size_t>(n));
            m_info.pchNext += n;
        }
        return n;
    }
    if (!Buffered()) {
        // The seek comes before every unbuffered read, so m_position, not the stdio position,
        // decides where reading starts.
        if (std::fseek(m_file, static_cast<long>(m_position), SEEK_SET) != 0) {
            return -1;
        }
        const size_t n = std::fread(destination, 1, static_cast<size_t>(count), m_file);
        m_position += static_cast<int64_t>(n);
        return static_cast<LONG>(n);
    }
    LONG total = 0;
    // The buffer is refilled whenever it runs dry. Example: count 10000 with an 8192-byte buffer
    // copies 8192, fills, then copies 1808. A fill that loads nothing ends the loop with a short
    // total.
    while (total < count) {
        LONG available = static_cast<LONG>(m_info.pchEndRead - m_info.pchNext);
        if (available == 0) {
            available = Fill();
            if (available == 0) {
                break;
            }
        }
        const LONG n = std::min(available, count - total);
        std::memcpy(destination + total, m_info.pchNext, static_cast<size_t>(n));
        m_info.pchNext += n;
        total += n;
    }
    return total;
}

bool MmioFile::ReadExact(void* destination, LONG count) {
    return Read(static_cast<char*>(destination), count) == count;
}

LONG MmioFile::Seek(LONG offset, int origin) {
    int64_t base = 0;
    switch (origin) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = Position();
        break;
    case SEEK_END:
        base = m_size;
        break;
    default:
        return -1;
    }
    const int64_t target = base + offset;
    // Targets outside 0..size fail before anything moves, so after -1 the position is unchanged.
    // Example: with size 100, Seek(10, SEEK_END) asks for 110 and fails.
    if (!MoveTo(target)) {
        return -1;
    }
    return static_cast<LONG>(target);
}

void MmioFile::GetInfo(MMIOINFO& info) const {
    info = m_info;
    // An unbuffered file keeps its position outside m_info, so lDiskOffset is patched to report
    // it.
    if (!m_memory && !Buffered()) {
        info.lDiskOffset = static_cast<LONG>(m_position);
    }
}

MMRESULT MmioFile::SetInfo(const MMIOINFO& info) {
    if (!m_memory && !Buffered()) {
        return MMSYSERR_NOERROR;
    }
    // Only pchNext is taken back, and only inside the loaded part of the same buffer; for an
    // unbuffered disk file the call does nothing.
    if (info.pchBuffer != m_info.pchBuffer || Address(info.pchNext) < Address(m_info.pchBuffer) ||
        Address(info.pchNext) > Address(m_info.pchEndRead)) {
        return MMSYSERR_INVALPARAM;
    }
    m_info.pchNext = info.pchNext;
    return MMSYSERR_NOERROR;
}

MMRESULT MmioFile::Advance(MMIOINFO* info, UINT flags) {
    if (flags & MMIO_WRITE) {
        return MMIOERR_CANNOTWRITE;
    }
    if (!m_memory && !Buffered()) {
        return MMIOERR_UNBUFFERED;
    }
    if (info) {
        // The caller's pchNext is applied first, so Fill loads from the caller's position rather
        // than the stored one.
        const MMRESULT result = SetInfo(*info);
        if (result != MMSYSERR_NOERROR) {
            return result;
        }
    }
    // A memory file's buffer already holds the whole file.
    if (!m_memory) {
        Fill();
    }
    if (info) {
        GetInfo(*info);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT MmioFile::Descend(MMCKINFO& chunk, const MMCKINFO* parent, UINT flags) {
    int64_t end = m_size;
    if (parent) {
        end = std::min<int64_t>(end, int64_t{parent->dwDataOffset} + parent->cksize);
    }
    for (;;) {
        const int64_t start = Position();
        if (start + 8 > end) {
            return MMIOERR_CHUNKNOTFOUND;
        }
        DWORD header[2];
        if (!ReadExact(header, sizeof header)) {
            return MMIOERR_CHUNKNOTFOUND;
        }
        const FOURCC id = header[0];
        const DWORD size = header[1];
        const int64_t dataOffset = start + 8;
        FOURCC type = 0;
        const bool hasType = id == FOURCC_RIFF || id == FOURCC_LIST;
        if (hasType && (dataOffset + 4 > end || !ReadExact(&type, sizeof type))) {
            return MMIOERR_CHUNKNOTFOUND;
        }
        bool match = true;
        // FINDCHUNK takes precedence over FINDRIFF and FINDLIST; with none of them set, the first
        // chunk read matches.
        if (flags & MMIO_FINDCHUNK) {
            match = id == chunk.ckid;
        } else if (flags & MMIO_FINDRIFF) {
            match = id == FOURCC_RIFF && type == chunk.fccType;
        } else if (flags & MMIO_FINDLIST) {
            match = id == FOURCC_LIST && type == chunk.fccType;
        }
        // On a match the position stays just after the header, or after the form type for RIFF and
        // LIST, while dwDataOffset points at the form type.
        if (match) {
            chunk.ckid = id;
            chunk.cksize = size;
            chunk.fccType = hasType ? type : 0;
            chunk.dwDataOffset = static_cast<DWORD>(dataOffset);
            chunk.dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        // An odd size is followed by a pad byte. Example: a chunk at 12 with size 17 has data at
        // 20 and the next header at 38.
        const int64_t next = dataOffset + size + (size & 1);
        if (next > end || !MoveTo(next)) {
            return MMIOERR_CHUNKNOTFOUND;
        }
    }
}

MMRESULT MmioFile::Ascend(const MMCKINFO& chunk) {
    int64_t end = int64_t{chunk.dwDataOffset} + chunk.cksize;
    // A final odd-sized chunk often lacks its pad byte.
    if ((chunk.cksize & 1) && end < m_size) {
        ++end;
    }
    return MoveTo(end) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

} // namespace mmio
