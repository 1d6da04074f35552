// Compiled fixed-function programs, one per program key, kept for the life of
// the device; linked binaries come from and go to an optional on-disk cache.
#pragma once

#include "FixedFunctionKeys.h"
#include "GlApi.h"
#include "ProgramBinaryCache.h"

#include <memory>
#include <unordered_map>

namespace d3d8gl {

class ProgramCache {
public:
    ProgramCache() = default;
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program for a key, generated and linked on first use; 0 when the
    // generated source does not compile (reported on stderr: it is a bug).
    GLuint get(const ProgramKey& key);
    size_t size() const { return m_programs.size(); }
    // Deletes every program; the owning context must be current.
    void clear();

    // Takes binaries from the disk cache and records new ones in it. Ignored
    // when the OpenGL implementation offers no binary formats.
    void useDiskCache(std::unique_ptr<ProgramBinaryCache> disk);
    ProgramBinaryCache* diskCache() const { return m_disk.get(); }
    // Writes the disk cache when programs were added since the last save.
    void saveDiskCache();

    // Programs compiled from source, and programs restored from binaries.
    size_t compiledCount() const { return m_compiled; }
    size_t restoredCount() const { return m_restored; }

private:
    GLuint restore(const ProgramKey& key, uint64_t sourceHash);
    void keep(const ProgramKey& key, uint64_t sourceHash, GLuint program);

    std::unordered_map<ProgramKey, GLuint, ProgramKeyHash> m_programs;
    std::unique_ptr<ProgramBinaryCache> m_disk;
    size_t m_compiled = 0;
    size_t m_restored = 0;
};

} // namespace d3d8gl
