// Linked program binaries kept in a file between runs, so that a warm start
// skips shader compilation. Pure bookkeeping: the device asks OpenGL for the
// binaries and hands them back. A file that is damaged, truncated, or written
// by another OpenGL implementation or key layout is ignored and replaced on
// the next save; the file is written to a temporary name and renamed over.
#pragma once

#include "FixedFunctionKeys.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace d3d8gl {

class ProgramBinaryCache {
public:
    struct Entry {
        uint64_t sourceHash = 0; // of the generated shader sources the binary came from
        uint32_t format = 0;     // the OpenGL binary format
        std::vector<uint8_t> bytes;
    };

    // driver names the OpenGL implementation (vendor, renderer, version):
    // binaries from any other one are not offered.
    ProgramBinaryCache(std::string path, std::string driver);

    // Reads the file. False (and an empty cache) when the file is missing,
    // damaged or foreign.
    bool load();
    // Writes the cache when it changed since the last load or save.
    bool save();

    // The binary for a key made from sources with this hash, or null.
    const Entry* find(const ProgramKey& key, uint64_t sourceHash) const;
    void put(const ProgramKey& key, Entry entry);
    // Drops a binary the driver refused, so the next save does not keep it.
    void forget(const ProgramKey& key);

    size_t size() const { return m_entries.size(); }
    bool dirty() const { return m_dirty; }
    const std::string& path() const { return m_path; }

    // FNV-1a over bytes, continuing from seed.
    static uint64_t Hash(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

private:
    std::string m_path;
    std::string m_driver;
    std::unordered_map<ProgramKey, Entry, ProgramKeyHash> m_entries;
    bool m_dirty = false;
};

// $XDG_CACHE_HOME/velmora/programs.bin, ~/.cache/velmora/programs.bin when
// the variable is unset or relative.
std::string DefaultProgramCachePath();

} // namespace d3d8gl
