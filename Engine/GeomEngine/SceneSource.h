// Where the bytes of a scene file come from: a file, an embedded resource, or
// (tests, tools) memory.  SceneFile reads its table of contents and records
// through this interface.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <vector>

class SceneSource {
public:
    virtual ~SceneSource() = default;

    // Total length in bytes.
    virtual uint64_t Size() = 0;
    // Resizes buffer to size and fills it with the bytes at offset; the caller
    // has checked that offset + size lies inside Size().
    virtual void Read(std::vector<BYTE>& buffer, uint64_t offset, DWORD size) = 0;
    // Fills buffer with the payload of the length-prefixed block at offset (a
    // u32 length, then that many bytes).  Raises MalformedRecord, before
    // allocating anything, when the block does not lie inside the source.
    virtual void ReadBlock(std::vector<BYTE>& buffer, uint64_t offset);
    // Files address records with the full 64-bit offset; resources use only its
    // low 32 bits.
    virtual bool UsesHighOffset() const = 0;
};
