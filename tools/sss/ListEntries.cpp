/*
 * Implements the list command: one row per directory entry with its type, 64-bit offset, payload
 * length and name.
 */
#include "tools/sss/Commands.h"

#include "Engine/GeomEngine/MalformedRecord.h"

int ListEntries(SceneFile& file) {
    std::printf("%-4s %10s %10s  %s\n", "TYPE", "OFFSET", "LENGTH", "NAME");
    for (const SceneFile::Entry& entry : file.Entries()) {
        const unsigned long long offset =
            (static_cast<unsigned long long>(entry.offsetHigh) << 32) | entry.offsetLow;
        std::string length;
        try {
            // The length is taken by loading the record. A record that fails to load prints as
            // unreadable instead of ending the listing, and the command still returns success.
            length = std::to_string(file.LoadRecord(entry.name, entry.type).Size());
        } catch (const MalformedRecord&) {
            length = "unreadable";
        }
        std::printf("%-4s %10llu %10s  %s\n", entry.type.c_str(), offset, length.c_str(),
                    entry.name.c_str());
    }
    return kExitOk;
}
