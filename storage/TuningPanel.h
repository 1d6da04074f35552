// The three text lines of the tuning panel, formatted from the control table's
// current entry.  The texts are Windows-1251 bytes; the drawing code converts
// them where it draws.
#pragma once

#include "storage/ControlTable.h"

#include <array>
#include <optional>
#include <string>

// Colour of the panel's text (opaque yellow-olive, 0xAARRGGBB).
inline constexpr uint32_t kTuningPanelColor = 0xFFC8C800u;

// Name, value and step lines; nothing when the table is empty or the current
// index lies outside it.
std::optional<std::array<std::string, 3>> TuningPanelLines(const ControlTable& table);
