// Appends little-endian values in the scene file's encoding to a byte array.
// Values that do not fit their field (a string or count above 65535) raise
// std::length_error rather than being cut.
#pragma once

#include <d3d8types.h>

#include <span>
#include <string>
#include <vector>

class ByteWriter {
public:
    void U16(WORD value);
    void U32(DWORD value);
    void Float(float value);
    // A u16 byte count, then the characters.
    void String(const std::string& text);
    void Bytes(std::span<const BYTE> bytes);
    void Matrix(const D3DMATRIX& matrix);
    void ColorValue(const D3DCOLORVALUE& colour);
    // A count written as u16.
    void Count(size_t count);

    const std::vector<BYTE>& Data() const { return m_bytes; }
    std::vector<BYTE> Take() { return std::move(m_bytes); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<BYTE> m_bytes;
};
