// User settings written to the test home's registry before a show starts, so
// that the show reads them as a user's choice.
#pragma once

#include "app/Product.h"
#include "storage/Node.h"

#include <cstdint>
#include <utility>
#include <vector>

using ShowSettings = std::vector<std::pair<const char*, int32_t>>;

inline void SaveShowSettings(const ShowSettings& values) {
    Node settings;
    for (const auto& [name, value] : values) {
        settings.Get(name) = Value(value);
    }
    settings.Save(HKEY_CURRENT_USER, kSettingsKey);
}
