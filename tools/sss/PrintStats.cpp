/*
 * Summarises a scene file per record type: each table-of-contents entry is loaded once and its
 * size is folded into a per-type tally. Rows come out in the map's sorted type order, after the
 * file and table totals. Entries whose load throws MalformedRecord are counted but add nothing to
 * the size figures.
 */
#include "tools/sss/Commands.h"

#include "Engine/GeomEngine/MalformedRecord.h"

#include <algorithm>
#include <map>

namespace {

struct TypeStats {
    size_t count = 0;
    size_t unreadable = 0;
    uint64_t bytes = 0;
    // SIZE_MAX so the first readable size always replaces it; it is printed as 0 when a type has
    // no readable record.
    size_t smallest = SIZE_MAX;
    size_t largest = 0;
};

} // namespace

int PrintStats(SceneFile& file) {
    std::map<std::string, TypeStats> types;
    const auto entries = file.Entries();
    for (const SceneFile::Entry& entry : entries) {
        TypeStats& stats = types[entry.type];
        ++stats.count;
        try {
            const size_t size = file.LoadRecord(entry.name, entry.type).Size();
            stats.bytes += size;
            stats.smallest = std::min(stats.smallest, size);
            stats.largest = std::max(stats.largest, size);
        } catch (const MalformedRecord&) {
            ++stats.unreadable;
        }
    }
    std::printf("file size          %llu bytes\n",
                static_cast<unsigned long long>(file.SourceSize()));
    std::printf("table of contents  %u bytes, %zu entries\n", file.TocLength(), entries.size());
    std::printf("%-5s %7s %12s %10s %10s %10s\n", "TYPE", "COUNT", "BYTES", "SMALLEST", "LARGEST",
                "AVERAGE");
    for (const auto& [type, stats] : types) {
        // Sizes come only from readable records, so the average divides by these: sizes 10 and 20
        // plus one unreadable entry give count 3, bytes 30 and average 15 (integer division).
        const size_t readable = stats.count - stats.unreadable;
        std::printf("%-5s %7zu %12llu %10zu %10zu %10llu", type.c_str(), stats.count,
                    static_cast<unsigned long long>(stats.bytes), readable ? stats.smallest : 0,
                    stats.largest,
                    readable ? static_cast<unsigned long long>(stats.bytes / readable) : 0ull);
        if (stats.unreadable) {
            std::printf("  (%zu unreadable)", stats.unreadable);
        }
        std::printf("\n");
    }
    return kExitOk;
}
