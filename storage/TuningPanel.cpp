/*
 * Builds the panel's three lines from the table's current entry. The label constants are byte
 * strings that are joined as they stand. The entry's name is appended directly, while its value
 * and the table's step go through Labelled, which prints them with "%f".
 */
#include "storage/TuningPanel.h"

#include <cstdio>

namespace {

// "Параметр: ", "Значение: ", "Шаг: " in Windows-1251; the name follows as
// "%s", the value and the step as "%f".
const char* const kNameLabel = "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0: ";
const char* const kValueLabel = "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: ";
const char* const kStepLabel = "\xD8\xE0\xE3: ";

std::string Labelled(const char* label, float value) {
    char number[64];
    // "%f" always prints six decimals, so 0.5 gives "0.500000". Even the largest float prints as
    // 39 digits plus ".000000", which fits in 64 bytes.
    std::snprintf(number, sizeof(number), "%f", double(value));
    return label + std::string(number);
}

} // namespace

std::optional<std::array<std::string, 3>> TuningPanelLines(const ControlTable& table) {
    const auto& entries = table.Entries();
    int32_t index = table.CurrentIndex();
    // An empty table fails this check for every index, since its size is 0.
    if (index < 0 || std::size_t(index) >= entries.size()) {
        return std::nullopt;
    }
    const ControlEntry& entry = entries[std::size_t(index)];
    return std::array<std::string, 3>{kNameLabel + entry.name, Labelled(kValueLabel, entry.value),
                                      Labelled(kStepLabel, table.Step())};
}
