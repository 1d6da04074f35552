#include "BufferStorage.h"

#include "Device.h"

#include <algorithm>

namespace d3d8gl {

BufferStorage::BufferStorage(Device& device, UINT size) : m_device(device), m_bytes(size, 0) {
    if (size == 0) {
        return;
    }
    m_device.makeCurrent();
    ClearGlErrors();
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, GLsizeiptr(size), m_bytes.data(), GL_DYNAMIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        m_device.deleteGlBuffer(m_name);
        m_name = 0;
    }
}

BufferStorage::~BufferStorage() {
    if (m_name) {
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
    if (offset > this->size() || size > this->size() - offset) {
        return D3DERR_INVALIDCALL;
    }
    if (!(flags & D3DLOCK_READONLY) && size > 0) {
        if (m_dirtyEnd == m_dirtyBegin) {
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + size;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
        }
    }
    ++m_locks;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::unlock() {
    if (m_locks == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (--m_locks == 0 && m_dirtyEnd > m_dirtyBegin) {
        m_device.makeCurrent();
        glNamedBufferSubData(m_name, GLintptr(m_dirtyBegin), GLsizeiptr(m_dirtyEnd - m_dirtyBegin),
                             m_bytes.data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return D3D_OK;
}

} // namespace d3d8gl
