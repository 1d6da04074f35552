// The bytes of a vertex or index buffer. Locks hand out a CPU copy, and the
// OpenGL buffer receives the locked range when the last lock ends; or, for a
// renderer that reads vertices while the draw call runs (a software one,
// whose buffers live in this process anyway), locks hand out the OpenGL
// buffer's own memory, mapped once, and there is no second copy.
#pragma once

#include "GlApi.h"

#include <d3d8types.h>

#include <cstdint>
#include <vector>

namespace d3d8gl {

class Device;

class BufferStorage {
public:
    enum class Mode { CpuCopy, Mapped };

    // The device's mode, or the one asked for.
    BufferStorage(Device& device, UINT size);
    BufferStorage(Device& device, UINT size, Mode mode);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    bool valid() const { return m_name != 0; }
    GLuint glName() const { return m_name; }
    UINT size() const { return m_size; }
    // Mapped only when mapping was asked for and succeeded.
    Mode mode() const { return m_mapped ? Mode::Mapped : Mode::CpuCopy; }

    // Direct3D 8 semantics: offset and size 0 lock everything, locks nest,
    // D3DLOCK_READONLY leaves the OpenGL copy as it is.
    HRESULT lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT unlock();

private:
    bool createMapped();

    Device& m_device;
    UINT m_size;
    std::vector<uint8_t> m_bytes;
    uint8_t* m_mapped = nullptr;
    GLuint m_name = 0;
    UINT m_locks = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

} // namespace d3d8gl
