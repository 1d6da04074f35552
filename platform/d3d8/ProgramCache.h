// Compiled fixed-function programs, one per program key, kept for the life of
// the device.
#pragma once

#include "FixedFunctionKeys.h"
#include "GlApi.h"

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

private:
    std::unordered_map<ProgramKey, GLuint, ProgramKeyHash> m_programs;
};

} // namespace d3d8gl
