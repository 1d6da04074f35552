/*
 * Keeps one GL buffer that successive writes fill at aligned, increasing offsets. When the next
 * write would run past the end, reserve orphans the storage with a fresh glNamedBufferData,
 * doubling the capacity until the write fits, and writing restarts at offset 0. write returns the
 * offset where its bytes landed.
 */
#include "StreamingBuffer.h"

#include <algorithm>

namespace d3d8gl {

StreamingBuffer::StreamingBuffer(size_t capacity, size_t alignment)
    : m_capacity(capacity), m_alignment(std::max<size_t>(alignment, 1)) {
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
}

StreamingBuffer::~StreamingBuffer() {
    glDeleteBuffers(1, &m_name);
}

bool StreamingBuffer::reserve(size_t size) {
    // Returns false when the aligned write fits and nothing changes. With capacity 1024, offset
    // 1000 and alignment 16, the write starts at 1008, so 16 bytes fit and 17 do not.
    if (align(m_offset) + size <= m_capacity) {
        return false;
    }
    while (m_capacity < size) {
        m_capacity *= 2;
    }
    // Orphan the old storage: draws still reading it keep it alive.
    glNamedBufferData(m_name, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
    m_offset = 0;
    return true;
}

GLintptr StreamingBuffer::write(const void* data, size_t size) {
    reserve(size);
    const size_t offset = align(m_offset);
    glNamedBufferSubData(m_name, GLintptr(offset), GLsizeiptr(size), data);
    // The next write starts after these bytes and is aligned again at that point.
    m_offset = offset + size;
    return GLintptr(offset);
}

} // namespace d3d8gl
