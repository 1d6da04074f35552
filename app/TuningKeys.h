// Live tuning from the keyboard while the tuning panel is shown: the arrow
// keys pick the entry and change its value by the step, Page Up and Page Down
// make the step ten times coarser or finer.
#pragma once

#include "storage/ControlTable.h"

#include <windows.h>

// The panel's line that names the keys.
inline constexpr const char* kTuningKeysLine = "Up/Down: entry   Left/Right: value   PgUp/PgDn: step";

// Whether the key is one of the tuning keys (which then do not end the show).
bool IsTuningKey(WPARAM key);

// Acts on a key press: moves the current index (wrapping round the table),
// changes the current entry's value by the step and then runs the change hook
// with its name, or scales the step.  False for other keys and an empty table.
bool HandleTuningKey(ControlTable& table, WPARAM key);
