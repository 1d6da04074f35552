// A ring of buffer memory for the vertices and indices that DrawPrimitiveUP and
// DrawIndexedPrimitiveUP pass from application memory.
#pragma once

#include "GlApi.h"

#include <cstddef>

namespace d3d8gl {

class StreamingBuffer {
public:
    explicit StreamingBuffer(size_t capacity = 4u << 20);
    ~StreamingBuffer();
    StreamingBuffer(const StreamingBuffer&) = delete;
    StreamingBuffer& operator=(const StreamingBuffer&) = delete;

    GLuint glName() const { return m_name; }
    // Makes room for `size` bytes written next without wrapping in between.
    void reserve(size_t size);
    // Copies the bytes in and returns their offset (a multiple of 16).
    GLintptr write(const void* data, size_t size);

private:
    GLuint m_name = 0;
    size_t m_capacity;
    size_t m_offset = 0;
};

} // namespace d3d8gl
