/*
 * Reads bytes from either a disk file or a resource in the program's own module, and m_Source
 * records which one is open. Opening a new source closes the old one only after the new one has
 * been found, so a failed open leaves the previous source usable. ReadBlock passes the work to the
 * file reader or the resource reader. Both readers check with Inside that the whole block lies
 * within the source before copying anything, and throw the source's error type when it does not.
 */
#include "storage/FileStorage.h"

#include <host/files.h>

#include <cstring>

namespace {

// Byte 0 is the lowest: the bytes 10 00 00 00 (hex) decode to 16.
uint32_t LittleEndian32(const BYTE* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// True when [offset, offset + length) lies inside a source of total bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t total) {
    // The check is written as length <= total - offset, after offset <= total, so the subtraction
    // never wraps. Adding offset + length could overflow instead. Example: offset 10, length 5,
    // total 12 gives 5 > 2, which is false.
    return offset <= total && length <= total - offset;
}

} // namespace

void FileStorage::OpenFile(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        throw ErrorReadFromFile{};
    }
    // Only a regular file: a FIFO or a device would block or never end.
    std::FILE* file = host::OpenRegularFile(name);
    if (file == nullptr) {
        throw ErrorReadFromFile{};
    }
    // Close runs only after the new file opened, so a failed open keeps the old source.
    Close();
    m_pFile = file;
    m_Source = Source::File;
}

void FileStorage::OpenResource(int id, const char* type) {
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
    if (resource == nullptr) {
        throw ErrorReadFromResource{};
    }
    Close();
    m_hResource = resource;
    m_Source = Source::Resource;
}

unsigned FileStorage::Size() {
    switch (m_Source) {
    case Source::Resource:
        // SizeofResource gives 0 when the size cannot be found.
        return SizeofResource(nullptr, m_hResource);
    case Source::File: {
        if (std::fseek(m_pFile, 0, SEEK_END) != 0) {
            return 0;
        }
        long length = std::ftell(m_pFile);
        // ftell reports failure as -1, which becomes a size of 0 here.
        return length < 0 ? 0 : unsigned(length);
    }
    default:
        return 0;
    }
}

unsigned FileStorage::ReadBlock(std::vector<BYTE>& buffer, uint64_t offset, unsigned size) {
    switch (m_Source) {
    case Source::File:
        return ReadFileBlock(buffer, offset, size);
    case Source::Resource:
        // Resources are addressed with 32 bits.
        return ReadResourceBlock(buffer, uint32_t(offset), size);
    default:
        return 0;
    }
}

unsigned FileStorage::ReadFileBlock(std::vector<BYTE>& buffer, uint64_t offset, unsigned size) {
    // The length is measured on every read, so each block is checked against the file's current
    // size.
    if (std::fseek(m_pFile, 0, SEEK_END) != 0) {
        throw ErrorReadFromFile{};
    }
    long end = std::ftell(m_pFile);
    if (end < 0 || offset > uint64_t(end) || std::fseek(m_pFile, long(offset), SEEK_SET) != 0) {
        throw ErrorReadFromFile{};
    }
    uint64_t total = uint64_t(end);
    uint64_t dataOffset = offset;
    // Length-prefixed case: with bytes 08 00 00 00 at offset 100, the size is 8 and the data is
    // bytes 104 to 111, which needs a total of at least 112.
    if (size == 0) {
        BYTE prefix[4];
        if (!Inside(offset, sizeof(prefix), total) ||
            std::fread(prefix, 1, sizeof(prefix), m_pFile) != sizeof(prefix)) {
            throw ErrorReadFromFile{};
        }
        size = LittleEndian32(prefix);
        dataOffset += sizeof(prefix);
    }
    if (!Inside(dataOffset, size, total)) {
        throw ErrorReadFromFile{};
    }
    buffer.resize(size);
    // A prefix of 0 gives an empty block, which needs no read.
    if (size != 0 && std::fread(buffer.data(), 1, size, m_pFile) != size) {
        throw ErrorReadFromFile{};
    }
    return size;
}

unsigned FileStorage::ReadResourceBlock(std::vector<BYTE>& buffer, uint32_t offset, unsigned size) {
    HGLOBAL loaded = LoadResource(nullptr, m_hResource);
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(loaded));
    uint64_t total = SizeofResource(nullptr, m_hResource);
    // The resource's size is fetched before this check, but it is used only after it.
    if (bytes == nullptr) {
        throw ErrorReadFromResource{};
    }
    uint64_t dataOffset = offset;
    if (size == 0) {
        if (!Inside(offset, 4, total)) {
            throw ErrorReadFromResource{};
        }
        size = LittleEndian32(bytes + offset);
        dataOffset += 4;
    }
    if (!Inside(dataOffset, size, total)) {
        throw ErrorReadFromResource{};
    }
    // The bytes are copied out before FreeResource, so the buffer does not depend on the loaded
    // resource.
    buffer.assign(bytes + dataOffset, bytes + dataOffset + size);
    FreeResource(loaded);
    return size;
}

void FileStorage::Close() {
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    // A handle from FindResource needs no release, so it is only forgotten.
    m_hResource = nullptr;
    m_Source = Source::None;
}
