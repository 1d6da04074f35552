/*
 * Stores the ProgramBinaryCache entries as one flat binary file and accepts them back only when
 * every check passes. load reads the whole file, checks the trailing FNV-1a hash, then walks the
 * body with Reader, which refuses any read past the end. save serialises the map in the same order
 * and replaces the file through a temporary name. m_dirty links the two: put and an actual forget
 * set it, a complete load or a finished save clears it, and save does nothing while it is clear.
 */
#include "ProgramBinaryCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace d3d8gl {
namespace {

// File layout, little-endian as written by the host:
//   magic, u32 key size, u32 driver length, driver bytes, u32 entry count,
//   entries (key, u64 source hash, u32 format, u32 length, bytes),
//   u64 hash of everything before it.
constexpr char kMagic[8] = {'V', 'L', 'M', 'P', 'R', 'O', 'G', '1'};
// Files over 256 MiB are refused before any buffer is allocated.
constexpr size_t kMaxFileBytes = size_t(256) << 20;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool bytes(void* out, size_t n) {
        // m_offset never exceeds m_size, so this subtraction cannot wrap. A refused read leaves
        // m_offset unchanged.
        if (n > m_size - m_offset) {
            return false;
        }
        std::memcpy(out, m_data + m_offset, n);
        m_offset += n;
        return true;
    }
    // Reads raw bytes in host order, matching Append on the writing side.
    template <typename T> bool value(T& out) { return bytes(&out, sizeof out); }
    bool done() const { return m_offset == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

template <typename T> void Append(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

} // namespace

// Each step is FNV-1a: XOR in the byte, then multiply by the 64-bit FNV prime, wrapping modulo
// 2^64. Passing an earlier result as seed chains several buffers into one hash.
uint64_t ProgramBinaryCache::Hash(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

ProgramBinaryCache::ProgramBinaryCache(std::string path, std::string driver)
    : m_path(std::move(path)), m_driver(std::move(driver)) {}

bool ProgramBinaryCache::load() {
    m_entries.clear();
    // Whatever the file holds now is replaced by the next save unless it
    // loads completely.
    m_dirty = true;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> data;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // The file must hold at least the magic plus the trailing 8-byte hash, so body below cannot
    // underflow.
    if (length < 0 || size_t(length) > kMaxFileBytes || size_t(length) < sizeof kMagic + 8) {
        return false;
    }
    in.seekg(0);
    data.resize(size_t(length));
    if (!in.read(reinterpret_cast<char*>(data.data()), length)) {
        return false;
    }
    // The last 8 bytes are the stored hash of everything before them. A single changed or missing
    // byte makes the two differ.
    const size_t body = data.size() - sizeof(uint64_t);
    uint64_t stored = 0;
    std::memcpy(&stored, data.data() + body, sizeof stored);
    if (stored != Hash(data.data(), body)) {
        return false;
    }

    Reader r(data.data(), body);
    char magic[sizeof kMagic];
    uint32_t keySize = 0, driverLength = 0, count = 0;
    // keySize refuses files written with another ProgramKey layout, since keys are stored as raw
    // bytes.
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !r.value(keySize) || keySize != sizeof(ProgramKey) || !r.value(driverLength) ||
        driverLength != m_driver.size()) {
        return false;
    }
    std::string driver(driverLength, '\0');
    if (!r.bytes(driver.data(), driverLength) || driver != m_driver || !r.value(count)) {
        return false;
    }
    std::unordered_map<ProgramKey, Entry, ProgramKeyHash> entries;
    for (uint32_t i = 0; i < count; ++i) {
        ProgramKey key;
        Entry entry;
        uint32_t size = 0;
        // A size larger than the whole body cannot be valid. Checking it first keeps a damaged
        // length from resizing beyond the file's own size.
        if (!r.value(key) || !r.value(entry.sourceHash) || !r.value(entry.format) ||
            !r.value(size) || size > body) {
            return false;
        }
        entry.bytes.resize(size);
        if (!r.bytes(entry.bytes.data(), size)) {
            return false;
        }
        // If a key repeats, the later entry wins.
        entries[key] = std::move(entry);
    }
    // Leftover bytes before the hash mean the count and the contents disagree, so the file is
    // refused.
    if (!r.done()) {
        return false;
    }
    // The parsed entries replace m_entries only after everything checked out. On any earlier
    // return the map stays empty from the clear above.
    m_entries = std::move(entries);
    m_dirty = false;
    return true;
}

bool ProgramBinaryCache::save() {
    if (!m_dirty) {
        return true;
    }
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Append(out, uint32_t(sizeof(ProgramKey)));
    Append(out, uint32_t(m_driver.size()));
    out.insert(out.end(), m_driver.begin(), m_driver.end());
    Append(out, uint32_t(m_entries.size()));
    for (const auto& [key, entry] : m_entries) {
        Append(out, key);
        Append(out, entry.sourceHash);
        Append(out, entry.format);
        Append(out, uint32_t(entry.bytes.size()));
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    // The hash covers everything from the magic through the last entry, mirroring the check in
    // load.
    Append(out, Hash(out.data(), out.size()));

    std::error_code ec;
    const std::filesystem::path path(m_path);
    if (path.has_parent_path()) {
        // Errors are swallowed through ec. A directory that could not be created shows up as the
        // write below failing.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // A private temporary name, so that processes saving at once never mix
    // their bytes; the rename replaces the file in one step.
    const std::string temporary = m_path + ".tmp" + std::to_string(getpid());
    {
        // trunc discards any leftover temporary from an earlier process with the same id.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size())) ||
            !file.flush()) {
            file.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // On failure any old file stays as it was, and m_dirty stays set so a later save tries again.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    m_dirty = false;
    return true;
}

const ProgramBinaryCache::Entry* ProgramBinaryCache::find(const ProgramKey& key,
                                                          uint64_t sourceHash) const {
    const auto found = m_entries.find(key);
    // A key whose entry came from different sources counts as absent, for example after the shader
    // generator changes.
    return found != m_entries.end() && found->second.sourceHash == sourceHash ? &found->second
                                                                              : nullptr;
}

void ProgramBinaryCache::put(const ProgramKey& key, Entry entry) {
    m_entries[key] = std::move(entry);
    m_dirty = true;
}

void ProgramBinaryCache::forget(const ProgramKey& key) {
    // erase returns how many entries it removed, so forgetting an absent key leaves the cache
    // clean.
    if (m_entries.erase(key)) {
        m_dirty = true;
    }
}

std::string DefaultProgramCachePath() {
    std::string base;
    // Only an absolute XDG_CACHE_HOME is used. An unset, empty or relative value falls through to
    // HOME, and with neither the cache goes under /tmp.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.cache";
    } else {
        base = "/tmp";
    }
    return base + "/velmora/programs.bin";
}

} // namespace d3d8gl
