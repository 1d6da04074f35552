// Sequential little-endian reader over one record payload of a scene file.
// Every read is checked against the payload: reading past its end raises
// MalformedRecord and leaves the position where it was.
#pragma once

#include <d3d8types.h>

#include <cstddef>
#include <span>
#include <string>

class RecordReader {
public:
    RecordReader() = default;
    explicit RecordReader(std::span<const BYTE> payload) : m_payload(payload) {}

    WORD ReadU16();
    DWORD ReadU32();
    float ReadFloat();
    // A u16 byte count followed by that many 8-bit characters.
    std::string ReadString();
    void ReadBytes(void* destination, size_t count);
    // The next count bytes, without copying; valid as long as the payload.
    std::span<const BYTE> ReadSpan(size_t count);
    // 16 floats, row-major.
    void ReadMatrix(D3DMATRIX& matrix);
    D3DCOLORVALUE ReadColorValue();

    size_t Position() const { return m_position; }
    size_t Size() const { return m_payload.size(); }
    size_t Remaining() const { return m_payload.size() - m_position; }
    void Rewind() { m_position = 0; }
    std::span<const BYTE> Payload() const { return m_payload; }

private:
    // The next count bytes; advances past them or raises MalformedRecord.
    const BYTE* Take(size_t count);

    std::span<const BYTE> m_payload;
    size_t m_position = 0;
};
