// The user settings the configuration dialog edits: names, labels, ranges and
// the defaults shown when the registry has no value yet.
#pragma once

#include <cstdint>
#include <span>

enum class SettingKind {
    Switch, // a check box: 0 or 1
    Number, // an edit field with a range
    Choice, // a drop-down list; the value is the index of the chosen text
};

struct SettingSpec {
    const char* name;  // registry value name
    const char* label; // text in the dialog
    SettingKind kind;
    int32_t minimum;
    int32_t maximum;
    int32_t fallback;          // shown when the registry holds no value
    const char* const* choices; // Choice: maximum - minimum + 1 texts
};

std::span<const SettingSpec> UserSettingSpecs();

// The value kept in range (Switch: anything not 0 is 1).
int32_t ClampSetting(const SettingSpec& spec, int32_t value);
