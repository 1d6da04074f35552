// The user settings: registry value name, range, default, meaning and the
// command-line options that override them.  The option parser, the settings
// tool and the host's settings-dialog description are all checked against
// this one table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class SettingKind {
    // Any integer in [low, high], given on the command line as "--option N".
    Number,
    // 0 or 1, given on the command line by one option for each value.
    Switch,
};

enum class SettingDefault {
    // The same on every machine: defaultValue.
    Fixed,
    // Chosen at start-up from the video memory, textures and processor
    // (ComputeMachineDefaults); defaultValue is the value on a capable machine.
    Machine,
    // No default is set; absent reads as 0.
    None,
};

struct UserSetting {
    const char* name;
    SettingKind kind;
    int32_t low;
    int32_t high;
    SettingDefault defaultKind;
    int32_t defaultValue;
    // Number: the option that takes the value ("" when there is none).
    // Switch: the option that sets 1.  Names are given without dashes; both
    // "-name" and "--name" are accepted.
    const char* option;
    // Switch: the option that sets 0 ("" when there is none).
    const char* clearOption;
    const char* meaning;
};

// Every user setting, in the order defaults are set and listed.
std::span<const UserSetting> UserSettingTable();

// The setting of that registry name (compared without regard to case);
// nullptr when there is none.
const UserSetting* FindUserSetting(std::string_view name);

bool InRange(const UserSetting& setting, int64_t value);

// A whole decimal integer, optionally negative ("-5"; not "+5", " 5" or "5x").
bool ParseSettingNumber(const std::string& text, int64_t& value);

// "0 to 2", "0 or 1".
std::string RangeText(const UserSetting& setting);

// "--cameras WORD" sets both camera switches at once.
inline constexpr const char* kCamerasOption = "cameras";

struct CameraChoice {
    const char* word;
    int32_t useAnimated;
    int32_t useStationary;
};

std::span<const CameraChoice> CameraChoices();

// "flight, fixed or both".
std::string CameraWordsText();
