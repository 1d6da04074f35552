/*
 * Holds the constant table of user settings and the camera words, and answers lookups over them.
 * FindUserSetting walks kSettings in order with a case-blind compare. ParseSettingNumber, InRange
 * and RangeText check and describe one value against an entry's low and high bounds.
 * CameraWordsText builds its text from kCameraChoices, so adding a word there changes the message
 * too.
 */
#include "app/SettingsTable.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

using K = SettingKind;
using D = SettingDefault;

// Names must differ even without regard to case, since FindUserSetting returns the first match.
constexpr UserSetting kSettings[] = {
    {"TextureQuality", K::Number, 0, 2, D::Machine, 2, "texture-quality", "",
     "texture size: 2 full, 1 half, 0 quarter (1 with at most 16 MB of video memory)"},
    {"ModeNum", K::Number, 0, 1000, D::Machine, 0, "", "",
     "index of the full-screen display mode in the device's mode list"},
    {"WaterType", K::Number, 0, 2, D::Machine, 2, "water-type", "",
     "water: 0 refraction only, 1 reflection only, 2 both (less on slower machines)"},
    {"EnableLightmaps", K::Switch, 0, 1, D::Fixed, 1, "lightmaps", "no-lightmaps",
     "light maps on the scene's surfaces"},
    {"UseDesktopRes", K::Switch, 0, 1, D::Fixed, 0, "desktop-res", "no-desktop-res",
     "run at the desktop's resolution instead of ModeNum"},
    {"ShowFPS", K::Switch, 0, 1, D::Fixed, 0, "fps", "no-fps", "frame-rate overlay"},
    {"DisableSound", K::Switch, 0, 1, D::Fixed, 0, "no-sound", "sound", "no sound"},
    {"EnablePlantAnimation", K::Switch, 0, 1, D::Fixed, 1, "plant-animation", "no-plant-animation",
     "plants and waterfalls sway"},
    {"GammaControl", K::Number, 0, 100, D::Fixed, 50, "brightness", "",
     "brightness: peak brightness = GammaControl x 0.01 + 0.5"},
    {"RandomView", K::Switch, 0, 1, D::Fixed, 1, "random-order", "sequential",
     "random instead of sequential camera order"},
    {"DisableOnMouseActivate", K::Switch, 0, 1, D::Fixed, 1, "", "",
     "mouse movement does not end the show"},
    {"MasterVolume", K::Number, -10000, 0, D::Fixed, 0, "volume", "",
     "master volume in hundredths of a decibel (0 full, -10000 silent)"},
    {"UseAnimatedCameras", K::Switch, 0, 1, D::Fixed, 1, "", "",
     "use the flying cameras (option --cameras)"},
    {"UseStationaryCameras", K::Switch, 0, 1, D::Fixed, 1, "", "",
     "use the fixed cameras (option --cameras)"},
    {"SwitchPeriod", K::Number, 1, 3600, D::Fixed, 15, "switch-period", "",
     "seconds between camera cuts"},
    {"DisableEnvironment", K::Switch, 0, 1, D::None, 0, "", "",
     "set by the show when the water's reflections fail; forces water type 0"},
};

// Each word sets the two camera switches as a pair; "both" sets both to 1.
constexpr CameraChoice kCameraChoices[] = {
    {"flight", 1, 0},
    {"fixed", 0, 1},
    {"both", 1, 1},
};

// The casts to unsigned char keep bytes above 127 out of std::tolower's undefined negative range;
// strings of different length fail before any byte is compared.
bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const UserSetting> UserSettingTable() {
    return kSettings;
}

const UserSetting* FindUserSetting(std::string_view name) {
    for (const UserSetting& setting : kSettings) {
        if (SameWithoutCase(setting.name, name)) {
            return &setting;
        }
    }
    return nullptr;
}

// Bounds are inclusive: SwitchPeriod takes 1 and 3600 but not 0. The 64-bit value lets a parsed
// number beyond int32 be compared without overflow.
bool InRange(const UserSetting& setting, int64_t value) {
    return value >= setting.low && value <= setting.high;
}

bool ParseSettingNumber(const std::string& text, int64_t& value) {
    // This first-character check rejects a leading space or '+', both of which strtoll would
    // otherwise accept.
    if (text.empty() || (text[0] != '-' && !std::isdigit(static_cast<unsigned char>(text[0])))) {
        return false;
    }
    char* end = nullptr;
    // errno is cleared so that overflow (ERANGE) can be seen. The end checks reject "5x" and a
    // lone "-", which parses no digits.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

std::string RangeText(const UserSetting& setting) {
    if (setting.kind == SettingKind::Switch) {
        return "0 or 1";
    }
    // Example: MasterVolume gives "-10000 to 0".
    return std::to_string(setting.low) + " to " + std::to_string(setting.high);
}

std::span<const CameraChoice> CameraChoices() {
    return kCameraChoices;
}

std::string CameraWordsText() {
    std::string text;
    const size_t count = std::size(kCameraChoices);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Every separator is ", " except the one before the last word, which is " or ".
            text += i + 1 == count ? " or " : ", ";
        }
        text += kCameraChoices[i].word;
    }
    return text;
}
