// sss: lists, verifies, dumps and summarises scene files.
#include "tools/sss/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUsage = "usage: sss list FILE | sss verify FILE | sss dump FILE NAME TYPE | "
                           "sss stats FILE\n";

const char* const kHelp =
    "sss: inspects scene files (.sss).\n"
    "  sss list FILE              every table-of-contents entry: type, offset, payload length, "
    "name\n"
    "  sss verify FILE            decodes every record and checks that it uses exactly its "
    "payload;\n"
    "                             exit code 1 and the offending entries otherwise\n"
    "  sss dump FILE NAME TYPE    one record in readable form\n"
    "  sss stats FILE             counts and sizes per record type\n"
    "Exit codes: 0 success, 1 the file holds invalid records, 2 bad arguments or unreadable "
    "file.\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "sss: %s\n%s", problem, kUsage);
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Help is checked before the argument count so that a lone --help or -h works without a file.
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (argc < 3) {
        return Usage(argc < 2 ? "no command given" : "no file given");
    }
    const std::string command = argv[1];
    // The program name, command and file make 3 arguments; dump adds a record name and a type for
    // 5.
    const int expected = command == "dump" ? 5 : 3;
    if (command != "list" && command != "verify" && command != "dump" && command != "stats") {
        // The temporary string lives until the end of this full expression, so the pointer stays
        // valid while Usage prints it.
        return Usage(("unknown command '" + command + "'").c_str());
    }
    if (argc != expected) {
        return Usage(("wrong number of arguments for '" + command + "'").c_str());
    }

    const std::string path = argv[2];
    SceneFile file;
    if (!file.OpenFile(path)) {
        // An empty LastError means the file itself could not be opened; otherwise it opened but
        // its contents were rejected, and the reason is shown. Both cases exit with kExitUsage.
        if (file.LastError().empty()) {
            std::fprintf(stderr, "sss: cannot open %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "sss: %s is not a scene file: %s\n", path.c_str(),
                         file.LastError().c_str());
        }
        return kExitUsage;
    }

    if (command == "list") {
        return ListEntries(file);
    }
    if (command == "verify") {
        return VerifyRecords(file);
    }
    if (command == "dump") {
        return DumpRecord(file, argv[3], argv[4]);
    }
    // The command was checked against four names above, so only stats reaches here.
    return PrintStats(file);
}
