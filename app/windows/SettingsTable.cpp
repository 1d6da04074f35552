#include "app/windows/SettingsTable.h"

#include "app/SettingsTable.h"

#include <algorithm>
#include <vector>

namespace {

const char* const kWaterTypes[] = {"Refraction only", "Reflection only",
                                   "Reflection and refraction"};
const char* const kTextureQualities[] = {"Quarter size", "Half size", "Full size"};

struct DialogRow {
    const char* name;
    const char* label;
    DialogControl control;
    const char* const* choices;
};

// The settings a person edits, in the dialog's order.  ModeNum indexes the
// adapter's mode list, which only the show enumerates, so the dialog offers
// the index itself; DisableEnvironment is the show's own note after a failure.
const DialogRow kRows[] = {
    {"UseDesktopRes", "Use the desktop resolution", DialogControl::CheckBox, nullptr},
    {"ModeNum", "Display mode number", DialogControl::Edit, nullptr},
    {"TextureQuality", "Texture quality", DialogControl::List, kTextureQualities},
    {"WaterType", "Water", DialogControl::List, kWaterTypes},
    {"EnableLightmaps", "Light maps", DialogControl::CheckBox, nullptr},
    {"EnablePlantAnimation", "Plant and waterfall animation", DialogControl::CheckBox, nullptr},
    {"GammaControl", "Brightness (0-100)", DialogControl::Edit, nullptr},
    {"UseAnimatedCameras", "Flying cameras", DialogControl::CheckBox, nullptr},
    {"UseStationaryCameras", "Fixed cameras", DialogControl::CheckBox, nullptr},
    {"RandomView", "Random camera order", DialogControl::CheckBox, nullptr},
    {"SwitchPeriod", "Seconds between cuts", DialogControl::Edit, nullptr},
    {"DisableSound", "No sound", DialogControl::CheckBox, nullptr},
    {"MasterVolume", "Volume (hundredths of dB, -10000-0)", DialogControl::Edit, nullptr},
    {"ShowFPS", "Show the frame rate", DialogControl::CheckBox, nullptr},
    {"DisableOnMouseActivate", "Mouse movement does not end the show", DialogControl::CheckBox,
     nullptr},
};

// Ranges and defaults from the shared table (machine-dependent defaults show
// the values of a capable machine).
std::vector<DialogSetting> BuildSpecs() {
    std::vector<DialogSetting> rows;
    for (const DialogRow& row : kRows) {
        const UserSetting* setting = FindUserSetting(row.name);
        if (setting == nullptr) {
            continue;
        }
        rows.push_back({row.name, row.label, row.control, setting->low, setting->high,
                         setting->defaultValue, row.choices});
    }
    return rows;
}

} // namespace

std::span<const DialogSetting> DialogSettings() {
    static const std::vector<DialogSetting> rows = BuildSpecs();
    return rows;
}

int32_t ClampSetting(const DialogSetting& row, int32_t value) {
    if (row.control == DialogControl::CheckBox) {
        return value != 0 ? 1 : 0;
    }
    return std::clamp(value, row.minimum, row.maximum);
}
