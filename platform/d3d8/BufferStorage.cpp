/*
 * Holds a vertex or index buffer's bytes in one of two ways: a CPU copy whose written range is
 * uploaded when the last lock ends, or a persistently mapped OpenGL buffer that locks hand out
 * directly. The constructor picks the path, falling back to the CPU copy when mapping fails. Lock
 * and unlock must pair, and only the outermost unlock uploads.
 */
#include "BufferStorage.h"

#include "Device.h"

#include <algorithm>
#include <cstring>

namespace d3d8gl {

BufferStorage::BufferStorage(Device& device, UINT size)
    : BufferStorage(device, size, device.bufferMode()) {}

BufferStorage::BufferStorage(Device& device, UINT size, Mode mode)
    : m_device(device), m_size(size) {
    // A zero size creates no OpenGL buffer, so the name stays 0 and valid() is false.
    if (size == 0) {
        return;
    }
    m_device.makeCurrent();
    // When persistent mapping fails, construction falls through to the CPU-copy path below.
    if (mode == Mode::Mapped && createMapped()) {
        return;
    }
    m_bytes.assign(size, 0);
    // Clears earlier errors so that the glGetError check below reflects only these two calls.
    ClearGlErrors();
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, GLsizeiptr(size), m_bytes.data(), GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        m_device.deleteGlBuffer(m_name);
        m_name = 0;
    }
}

bool BufferStorage::createMapped() {
    constexpr GLbitfield kAccess =
        GL_MAP_READ_BIT | GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    ClearGlErrors();
    glCreateBuffers(1, &m_name);
    // Immutable storage with persistent, coherent read/write mapping, so writes through the
    // pointer need no flush or upload.
    glNamedBufferStorage(m_name, GLsizeiptr(m_size), nullptr, kAccess);
    if (glGetError() == GL_NO_ERROR) {
        m_mapped =
            static_cast<uint8_t*>(glMapNamedBufferRange(m_name, 0, GLsizeiptr(m_size), kAccess));
    }
    // Reached when either the storage or the mapping failed; errors are cleared so later checks
    // start clean.
    if (m_mapped == nullptr) {
        m_device.deleteGlBuffer(m_name);
        m_name = 0;
        ClearGlErrors();
        return false;
    }
    std::memset(m_mapped, 0, m_size);
    return true;
}

BufferStorage::~BufferStorage() {
    if (m_name) {
        if (m_mapped) {
            m_device.makeCurrent();
            glUnmapNamedBuffer(m_name);
        }
        m_device.deleteGlBuffer(m_name);
    }
}

HRESULT BufferStorage::lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    if (!data) {
        return D3DERR_INVALIDCALL;
    }
    if (offset == 0 && size == 0) {
        size = this->size();
    }
    // Written as size > size() - offset so that offset + size cannot wrap; offset is checked
    // first, so the subtraction cannot underflow.
    if (offset > this->size() || size > this->size() - offset) {
        return D3DERR_INVALIDCALL;
    }
    ++m_locks;
    if (m_mapped) {
        *data = m_mapped + offset;
        return D3D_OK;
    }
    // Read-only and empty locks leave the pending range alone. Writable ranges merge into one
    // span: locking 0..16 and then 64..80 gives 0..80.
    if (!(flags & D3DLOCK_READONLY) && size > 0) {
        if (m_dirtyEnd == m_dirtyBegin) {
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + size;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
        }
    }
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::unlock() {
    if (m_locks == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Only the outermost unlock uploads. Mapped storage never records a range, so it only
    // decrements the count.
    if (--m_locks == 0 && m_dirtyEnd > m_dirtyBegin) {
        m_device.makeCurrent();
        glNamedBufferSubData(m_name, GLintptr(m_dirtyBegin), GLsizeiptr(m_dirtyEnd - m_dirtyBegin),
                             m_bytes.data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return D3D_OK;
}

} // namespace d3d8gl
