/*
 * Appends values to the buffer least significant byte first, so 0x1234 becomes 34 12 and
 * 0x12345678 becomes 78 56 34 12. Floats go out as their 32-bit patterns, and strings and counts
 * are preceded by 16-bit lengths that are checked before anything is written.
 */
#include "tools/sssfile/ByteWriter.h"

#include <cstring>
#include <stdexcept>

void ByteWriter::U16(WORD value) {
    m_bytes.push_back(static_cast<BYTE>(value));
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
}

void ByteWriter::U32(DWORD value) {
    for (int shift = 0; shift < 32; shift += 8) {
        m_bytes.push_back(static_cast<BYTE>(value >> shift));
    }
}

void ByteWriter::Float(float value) {
    DWORD bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules; no numeric conversion
    // takes place.
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ByteWriter::Count(size_t count) {
    if (count > 0xFFFF) {
        throw std::length_error("count " + std::to_string(count) + " does not fit 16 bits");
    }
    U16(static_cast<WORD>(count));
}

void ByteWriter::String(const std::string& text) {
    if (text.size() > 0xFFFF) {
        throw std::length_error("string of " + std::to_string(text.size()) +
                                " bytes does not fit 16 bits");
    }
    U16(static_cast<WORD>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteWriter::Bytes(std::span<const BYTE> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Matrix(const D3DMATRIX& matrix) {
    // The matrix is written row by row with four floats each, so it takes 64 bytes.
    for (const auto& row : matrix.m) {
        for (float element : row) {
            Float(element);
        }
    }
}

void ByteWriter::ColorValue(const D3DCOLORVALUE& colour) {
    Float(colour.r);
    Float(colour.g);
    Float(colour.b);
    Float(colour.a);
}
