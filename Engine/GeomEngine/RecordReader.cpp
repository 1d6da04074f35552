/*
 * Reads little-endian values from one payload span, with every read going through Take. Take
 * checks the byte count against what remains, then either advances the position or raises
 * MalformedRecord without moving. Multi-byte values are put together byte by byte, so the host's
 * byte order does not matter. ReadString, ReadMatrix and ReadColorValue check their whole extent
 * before reading any part of it, so a failed call leaves the position where it started. Pointers
 * and spans that are returned point into the payload itself.
 */
#include "Engine/GeomEngine/RecordReader.h"

#include "Engine/GeomEngine/MalformedRecord.h"

#include <cstring>

const BYTE* RecordReader::Take(size_t count) {
    // Comparing against Remaining(), rather than adding count to m_position, means a huge count
    // cannot wrap around and slip past the check.
    if (count > Remaining()) {
        throw MalformedRecord("read of " + std::to_string(count) + " bytes at offset " +
                              std::to_string(m_position) + " runs past the end of the " +
                              std::to_string(m_payload.size()) + "-byte payload");
    }
    const BYTE* bytes = m_payload.data() + m_position;
    m_position += count;
    return bytes;
}

WORD RecordReader::ReadU16() {
    const BYTE* b = Take(2);
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD RecordReader::ReadU32() {
    const BYTE* b = Take(4);
    return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) |
           (static_cast<DWORD>(b[2]) << 16) | (static_cast<DWORD>(b[3]) << 24);
}

float RecordReader::ReadFloat() {
    const DWORD bits = ReadU32();
    float value;
    // The 32 bits are copied as they are, so 0x3F800000 gives 1.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string RecordReader::ReadString() {
    const size_t start = m_position;
    const WORD length = ReadU16();
    // The length prefix has already been consumed at this point; rewinding to start means a string
    // that does not fit consumes nothing, prefix included.
    if (length > Remaining()) {
        m_position = start;
        throw MalformedRecord("string of " + std::to_string(length) + " bytes at offset " +
                              std::to_string(start) + " runs past the end of the " +
                              std::to_string(m_payload.size()) + "-byte payload");
    }
    const BYTE* chars = Take(length);
    return std::string(reinterpret_cast<const char*>(chars), length);
}

void RecordReader::ReadBytes(void* destination, size_t count) {
    const BYTE* bytes = Take(count);
    // The payload's data pointer can be null when the payload is empty, and memcpy is undefined
    // with null pointers even for zero bytes.
    if (count > 0) {
        std::memcpy(destination, bytes, count);
    }
}

std::span<const BYTE> RecordReader::ReadSpan(size_t count) {
    const BYTE* bytes = Take(count);
    return {bytes, count};
}

void RecordReader::ReadMatrix(D3DMATRIX& matrix) {
    // Checking all 64 bytes first makes a short payload fail before any float is read, instead of
    // part-way through the matrix.
    if (Remaining() < 64) {
        Take(64); // raises
    }
    for (auto& row : matrix.m) {
        for (float& element : row) {
            element = ReadFloat();
        }
    }
}

D3DCOLORVALUE RecordReader::ReadColorValue() {
    // Same up-front check for the four floats.
    if (Remaining() < 16) {
        Take(16); // raises
    }
    D3DCOLORVALUE colour;
    colour.r = ReadFloat();
    colour.g = ReadFloat();
    colour.b = ReadFloat();
    colour.a = ReadFloat();
    return colour;
}
