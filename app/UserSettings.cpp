/*
 * Builds the user's settings tree in layers. SetDefaultSettings writes the three machine-dependent
 * values from ComputeMachineDefaults, then each fixed default of UserSettingTable.
 * ReadUserSettings loads the registry key over them, so the defaults must come first.
 * ApplySettingOverrides and SaveEnvironmentFallback work as a pair: the first records what the
 * command line replaced, and the second swaps those values back only for the save.
 */
#include "app/UserSettings.h"

#include "app/Product.h"
#include "app/SettingsTable.h"
#include "storage/WriteLog.h"

#include <utility>

namespace {

struct ModeChoice {
    UINT width;
    UINT height;
    D3DFORMAT format;
    int32_t waterType;
};

// Four or more textures give 800x600 32-bit, with water 0 below 750 MHz, 1 below 1000 and 2
// otherwise, so 900 MHz gives 1. With fewer textures, below 1000 MHz gives 640x480 R5G6B5 with
// water 0.
ModeChoice ChooseMode(const MachineProfile& machine) {
    const float mhz = machine.processorMHz;
    const unsigned textures = machine.maxSimultaneousTextures;
    const unsigned stages = machine.maxTextureBlendStages;

    if (textures >= 4) {
        int32_t water = mhz < 750.0f ? 0 : (mhz < 1000.0f ? 1 : 2);
        return {800, 600, D3DFMT_X8R8G8B8, water};
    }
    if (mhz < 1000.0f) {
        return {640, 480, D3DFMT_R5G6B5, 0};
    }
    // Fewer than four textures on a fast processor: only three textures with
    // more than two blend stages get both water maps, and only above 1300 MHz.
    int32_t water = (textures == 3 && stages > 2 && mhz > 1300.0f) ? 2 : 1;
    return {640, 480, D3DFMT_X8R8G8B8, water};
}

} // namespace

MachineDefaults ComputeMachineDefaults(const MachineProfile& machine, const ModeLookup& findMode) {
    // Up to 16 MB of video memory decides alone: the processor and textures are not looked at, and
    // texture quality drops to 1.
    if (machine.videoMemoryMB <= 16) {
        return {int32_t(findMode(640, 480, D3DFMT_R5G6B5)), 0, 1};
    }
    ModeChoice choice = ChooseMode(machine);
    return {int32_t(findMode(choice.width, choice.height, choice.format)), choice.waterType, 2};
}

void SetDefaultSettings(Node& settings, const MachineProfile& machine, const ModeLookup& findMode) {
    MachineDefaults machineDefaults = ComputeMachineDefaults(machine, findMode);
    settings.Get("ModeNum") = machineDefaults.modeNum;
    settings.Get("WaterType") = machineDefaults.waterType;
    settings.Get("TextureQuality") = machineDefaults.textureQuality;
    for (const UserSetting& setting : UserSettingTable()) {
        // Machine and None entries are skipped: the three machine values come from above.
        if (setting.defaultKind == SettingDefault::Fixed) {
            settings.Get(setting.name) = setting.defaultValue;
        }
    }
}

bool ReadUserSettings(Node& settings, ILog& log, const MachineProfile& machine,
                      const ModeLookup& findMode) {
    WriteLog(log, "Reading m_Settings\n");
    SetDefaultSettings(settings, machine, findMode);
    if (!settings.Load(HKEY_CURRENT_USER, kSettingsKey)) {
        WriteLog(log, "Warning: Can't load m_Settings!\n");
        return false;
    }
    return true;
}

StoredValues ApplySettingOverrides(Node& settings, const SettingOverrides& overrides) {
    StoredValues stored;
    for (const auto& [name, value] : overrides) {
        Value& entry = settings.Get(name);
        bool seen = false;
        // Only a name's first override records a value, so with A=1 then A=2 the stored value is
        // the user's, not 1.
        for (const auto& earlier : stored) {
            seen = seen || earlier.first == name;
        }
        if (!seen) {
            stored.emplace_back(name, entry);
        }
        entry = Value(value);
    }
    return stored;
}

bool SaveEnvironmentFallback(Node& settings, ILog& log, const StoredValues& stored) {
    settings.Get("DisableEnvironment") = 1;
    // The user's own values go back for the save; this run keeps its overrides.
    StoredValues overridden;
    for (const auto& [name, value] : stored) {
        Value& entry = settings.Get(name);
        overridden.emplace_back(name, entry);
        entry = value;
    }
    const bool saved = settings.Save(HKEY_CURRENT_USER, kSettingsKey);
    // The overrides return whether or not the save succeeded.
    for (const auto& [name, value] : overridden) {
        settings.Get(name) = value;
    }
    if (!saved) {
        // The next start would try the failing environment again.
        WriteLog(log, "Warning: Can't save m_Settings!\n");
    }
    return saved;
}
