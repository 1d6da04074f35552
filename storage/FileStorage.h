// One way to read bytes from a file on disk or from a resource linked into the
// program: open, ask the size, read blocks at offsets.  A block is either of a
// given size or length-prefixed (32-bit little-endian length, then the data).
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

class FileStorage {
public:
    // Raised when a file cannot be opened or a block does not lie inside it.
    struct ErrorReadFromFile {};
    // Raised when a resource does not exist or a block does not lie inside it.
    struct ErrorReadFromResource {};

    enum class Source { None = -1, File = 0, Resource = 1 };

    FileStorage() = default;
    ~FileStorage() { Close(); }
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    // Opens the file for binary reading; an empty name raises at once.
    void OpenFile(const char* name);
    // Finds resource (id, type) in the program's own module.
    void OpenResource(int id, const char* type);

    // Bytes in the resource or the file (the file is left positioned at its
    // end); 0 when nothing is open.
    unsigned Size();

    // Reads the block at offset into buffer, resized to the block's size, and
    // returns that size.  size 0 means length-prefixed.  Raises the source's
    // error when the block would extend past the end.
    unsigned ReadBlock(std::vector<BYTE>& buffer, uint64_t offset, unsigned size);

    void Close();

    Source GetSource() const { return m_Source; }

private:
    unsigned ReadFileBlock(std::vector<BYTE>& buffer, uint64_t offset, unsigned size);
    unsigned ReadResourceBlock(std::vector<BYTE>& buffer, uint32_t offset, unsigned size);

    Source m_Source = Source::None;
    std::FILE* m_pFile = nullptr;
    HRSRC m_hResource = nullptr;
};
