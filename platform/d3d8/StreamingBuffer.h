// A ring of buffer memory written front to back: the vertices and indices
// that DrawPrimitiveUP and DrawIndexedPrimitiveUP pass from application
// memory, and the uniform blocks, each change in a fresh slice so that draws
// still reading the previous one are never waited for.
#pragma once

#include "GlApi.h"

#include <cstddef>

namespace d3d8gl {

class StreamingBuffer {
public:
    StreamingBuffer(size_t capacity, size_t alignment);
    ~StreamingBuffer();
    StreamingBuffer(const StreamingBuffer&) = delete;
    StreamingBuffer& operator=(const StreamingBuffer&) = delete;

    GLuint glName() const { return m_name; }
    // Makes room for `size` bytes written next without wrapping in between.
    // True when that replaced the storage: earlier slices are gone.
    bool reserve(size_t size);
    // Copies the bytes in and returns their offset (a multiple of the alignment).
    GLintptr write(const void* data, size_t size);

private:
    size_t align(size_t value) const { return (value + m_alignment - 1) / m_alignment * m_alignment; }

    GLuint m_name = 0;
    size_t m_capacity;
    size_t m_alignment;
    size_t m_offset = 0;
};

} // namespace d3d8gl
