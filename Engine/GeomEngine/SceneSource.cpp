/*
 * Gives every SceneSource a default length-prefixed block read built on its Size and Read, with
 * both bounds checked before the payload is read.
 */
#include "Engine/GeomEngine/SceneSource.h"

#include "Engine/GeomEngine/MalformedRecord.h"

#include <string>

void SceneSource::ReadBlock(std::vector<BYTE>& buffer, uint64_t offset) {
    const uint64_t size = Size();
    // Offset is tested against size first, so size - offset cannot wrap. For example, with size 10
    // and offset 8 only 2 bytes remain, and the read throws.
    if (offset > size || size - offset < 4) {
        throw MalformedRecord("block offset " + std::to_string(offset) + " lies outside the " +
                              std::to_string(size) + "-byte file");
    }
    Read(buffer, offset, 4);
    // The length is a little-endian u32.
    const DWORD length = static_cast<DWORD>(buffer[0]) | (static_cast<DWORD>(buffer[1]) << 8) |
                         (static_cast<DWORD>(buffer[2]) << 16) |
                         (static_cast<DWORD>(buffer[3]) << 24);
    // size - offset is at least 4 here, so the subtraction cannot wrap, and an oversized length
    // throws before the buffer grows to it.
    if (length > size - offset - 4) {
        throw MalformedRecord("block of " + std::to_string(length) + " bytes at offset " +
                              std::to_string(offset) + " runs past the end of the " +
                              std::to_string(size) + "-byte file");
    }
    Read(buffer, offset + 4, length);
}
