/*
 * Copies size bytes from offset of the held bytes into the buffer, counting every call.
 */
#include "Engine/GeomEngine/MemorySceneSource.h"

#include <cstring>

void MemorySceneSource::Read(std::vector<BYTE>& buffer, uint64_t offset, DWORD size) {
    ++m_reads;
    buffer.resize(size);
    if (size > 0) {
        std::memcpy(buffer.data(), m_bytes.data() + offset, size);
    }
}
