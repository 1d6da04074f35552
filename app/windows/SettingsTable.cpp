#include "app/windows/SettingsTable.h"

#include <algorithm>

namespace {

const char* const kWaterTypes[] = {"Refraction only", "Reflection only",
                                   "Reflection and refraction"};
const char* const kTextureQualities[] = {"Reduced", "Full"};

// ModeNum indexes the adapter's mode list, which only the show enumerates; the
// dialog offers the index itself.  Machine-dependent defaults show the values
// of a capable machine.
const SettingSpec kSpecs[] = {
    {"UseDesktopRes", "Use the desktop resolution", SettingKind::Switch, 0, 1, 0, nullptr},
    {"ModeNum", "Display mode number", SettingKind::Number, 0, 255, 0, nullptr},
    {"TextureQuality", "Texture quality", SettingKind::Choice, 1, 2, 2, kTextureQualities},
    {"WaterType", "Water", SettingKind::Choice, 0, 2, 2, kWaterTypes},
    {"EnableLightmaps", "Light maps", SettingKind::Switch, 0, 1, 1, nullptr},
    {"EnablePlantAnimation", "Plant and waterfall animation", SettingKind::Switch, 0, 1, 1,
     nullptr},
    {"GammaControl", "Brightness (0-100)", SettingKind::Number, 0, 100, 50, nullptr},
    {"UseAnimatedCameras", "Flying cameras", SettingKind::Switch, 0, 1, 1, nullptr},
    {"UseStationaryCameras", "Fixed cameras", SettingKind::Switch, 0, 1, 1, nullptr},
    {"RandomView", "Random camera order", SettingKind::Switch, 0, 1, 1, nullptr},
    {"SwitchPeriod", "Seconds between cuts", SettingKind::Number, 1, 600, 15, nullptr},
    {"DisableSound", "No sound", SettingKind::Switch, 0, 1, 0, nullptr},
    {"MasterVolume", "Volume (hundredths of dB, -10000-0)", SettingKind::Number, -10000, 0, 0,
     nullptr},
    {"ShowFPS", "Show the frame rate", SettingKind::Switch, 0, 1, 0, nullptr},
    {"DisableOnMouseActivate", "Mouse movement does not end the show", SettingKind::Switch, 0, 1,
     1, nullptr},
};

} // namespace

std::span<const SettingSpec> UserSettingSpecs() {
    return kSpecs;
}

int32_t ClampSetting(const SettingSpec& spec, int32_t value) {
    if (spec.kind == SettingKind::Switch) {
        return value != 0 ? 1 : 0;
    }
    return std::clamp(value, spec.minimum, spec.maximum);
}
