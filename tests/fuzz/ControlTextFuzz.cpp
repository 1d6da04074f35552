// libFuzzer target: any bytes as a tuning file.  Every entry read has a name
// without white space or NUL, and the written table reads back to the same
// names.
#include "storage/ControlText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ControlEntry> entries;
    (void)ParseControlText(std::string_view(reinterpret_cast<const char*>(data), size), entries);
    for (const ControlEntry& entry : entries) {
        if (entry.name.empty() ||
            entry.name.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string::npos) {
            std::abort();
        }
    }
    std::vector<ControlEntry> again;
    if (ParseControlText(FormatControlText(entries), again) != 0 ||
        again.size() != entries.size()) {
        std::abort();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (again[i].name != entries[i].name) {
            std::abort();
        }
    }
    return 0;
}
