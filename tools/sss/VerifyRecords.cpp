/*
 * Checks a whole scene file and turns the result into an exit code. Each entry's record is loaded
 * and its layout checked, then the table of contents is checked for repeated keys and trailing
 * bytes. Every problem found is printed and counted, and any count above zero gives kExitInvalid.
 */
#include "tools/sss/Commands.h"

#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/RecordDecoder.h"

int VerifyRecords(SceneFile& file) {
    size_t failures = 0;
    size_t unchecked = 0;
    const auto entries = file.Entries();
    for (const SceneFile::Entry& entry : entries) {
        try {
            if (!CheckRecordLayout(file.LoadRecord(entry.name, entry.type), entry.type)) {
                // A false result is reported as an unknown type and is not a failure; it only
                // lowers the verified count in the final line.
                ++unchecked;
                std::printf("note: %s (%s): unknown record type, not checked\n", entry.name.c_str(),
                            entry.type.c_str());
            }
        } catch (const MalformedRecord& problem) {
            ++failures;
            std::printf("error: %s (%s): %s\n", entry.name.c_str(), entry.type.c_str(),
                        problem.what());
        }
    }
    for (const SceneFile::Key& key : file.DuplicateKeys()) {
        ++failures;
        std::printf("error: %s (%s): listed more than once in the table of contents\n",
                    key.first.c_str(), key.second.c_str());
    }
    // This adds one failure however many bytes are left over, and repeated keys add one each, so
    // the failure count can exceed the entry count.
    if (file.TocUnusedBytes() != 0) {
        ++failures;
        std::printf("error: table of contents has %zu bytes after its last entry\n",
                    file.TocUnusedBytes());
    }
    if (failures != 0) {
        std::printf("FAILED: %zu problem(s) in %zu entries\n", failures, entries.size());
        return kExitInvalid;
    }
    std::printf("OK: %zu entries, %zu records verified\n", entries.size(),
                entries.size() - unchecked);
    return kExitOk;
}
