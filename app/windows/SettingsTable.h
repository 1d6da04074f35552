// The user settings as the configuration dialog shows them: a label and a kind
// of control for each setting of the shared settings table, whose ranges and
// defaults they take.
#pragma once

#include <cstdint>
#include <span>

enum class DialogControl {
    CheckBox, // 0 or 1
    Edit,     // a number within the range
    List,     // a drop-down list; the value is low + the index of the chosen text
};

struct DialogSetting {
    const char* name;  // registry value name
    const char* label; // text in the dialog
    DialogControl control;
    int32_t minimum;
    int32_t maximum;
    int32_t fallback;           // shown when the registry holds no value
    const char* const* choices; // List: maximum - minimum + 1 texts
};

std::span<const DialogSetting> DialogSettings();

// The value kept in range (CheckBox: anything not 0 is 1).
int32_t ClampSetting(const DialogSetting& row, int32_t value);
