// The bytes of a vertex or index buffer: a CPU copy that Lock hands out, and
// an OpenGL buffer that receives the locked range when the last lock ends.
#pragma once

#include "GlApi.h"

#include <d3d8types.h>

#include <cstdint>
#include <vector>

namespace d3d8gl {

class Device;

class BufferStorage {
public:
    BufferStorage(Device& device, UINT size);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    bool valid() const { return m_name != 0; }
    GLuint glName() const { return m_name; }
    UINT size() const { return UINT(m_bytes.size()); }
    const uint8_t* data() const { return m_bytes.data(); }

    // Direct3D 8 semantics: offset and size 0 lock everything, locks nest,
    // D3DLOCK_READONLY leaves the OpenGL copy as it is.
    HRESULT lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT unlock();

private:
    Device& m_device;
    std::vector<uint8_t> m_bytes;
    GLuint m_name = 0;
    UINT m_locks = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

} // namespace d3d8gl
