/*
 * Implements the dump command: header line, then PrintRecord. A missing record returns the usage
 * exit code, and a decode failure returns the invalid code.
 */
#include "tools/sss/Commands.h"

#include "Engine/GeomEngine/MalformedRecord.h"

int DumpRecord(SceneFile& file, const std::string& name, const std::string& type) {
    if (!file.Contains(name, type)) {
        std::fprintf(stderr, "sss: no record %s (%s) in the file\n", name.c_str(), type.c_str());
        return kExitUsage;
    }
    try {
        RecordReader& reader = file.LoadRecord(name, type);
        std::printf("%s \"%s\"  payload %zu bytes\n", type.c_str(), name.c_str(), reader.Size());
        PrintRecord(stdout, reader, type);
    } catch (const MalformedRecord& problem) {
        // Flushing stdout first makes any partial dump appear before the error on stderr.
        std::fflush(stdout);
        std::fprintf(stderr, "sss: %s (%s): %s\n", name.c_str(), type.c_str(), problem.what());
        return kExitInvalid;
    }
    return kExitOk;
}
