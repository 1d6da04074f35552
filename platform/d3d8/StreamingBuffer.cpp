#include "StreamingBuffer.h"

namespace d3d8gl {
namespace {

constexpr size_t kAlignment = 16;

size_t Align(size_t value) {
    return (value + kAlignment - 1) & ~(kAlignment - 1);
}

} // namespace

StreamingBuffer::StreamingBuffer(size_t capacity) : m_capacity(capacity) {
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
}

StreamingBuffer::~StreamingBuffer() {
    glDeleteBuffers(1, &m_name);
}

void StreamingBuffer::reserve(size_t size) {
    if (Align(m_offset) + size <= m_capacity) {
        return;
    }
    while (m_capacity < size) {
        m_capacity *= 2;
    }
    // Orphan the old storage: draws still reading it keep it alive.
    glNamedBufferData(m_name, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
    m_offset = 0;
}

GLintptr StreamingBuffer::write(const void* data, size_t size) {
    reserve(size);
    const size_t offset = Align(m_offset);
    glNamedBufferSubData(m_name, GLintptr(offset), GLsizeiptr(size), data);
    m_offset = offset + size;
    return GLintptr(offset);
}

} // namespace d3d8gl
