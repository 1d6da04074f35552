#include "app/UserSettings.h"

#include "app/Product.h"
#include "storage/WriteLog.h"

namespace {

struct FixedDefault {
    const char* name;
    int32_t value;
};

// The settings whose defaults do not depend on the machine.
constexpr FixedDefault kFixedDefaults[] = {
    {"EnableLightmaps", 1},    {"UseDesktopRes", 0},          {"ShowFPS", 0},
    {"DisableSound", 0},       {"EnablePlantAnimation", 1},   {"GammaControl", 50},
    {"RandomView", 1},         {"DisableOnMouseActivate", 1}, {"MasterVolume", 0},
    {"UseAnimatedCameras", 1}, {"UseStationaryCameras", 1},   {"SwitchPeriod", 15},
};

struct ModeChoice {
    UINT width;
    UINT height;
    D3DFORMAT format;
    int32_t waterType;
};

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
    for (const FixedDefault& fixed : kFixedDefaults) {
        settings.Get(fixed.name) = fixed.value;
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

bool SaveEnvironmentFallback(Node& settings, ILog& log) {
    settings.Get("DisableEnvironment") = 1;
    if (!settings.Save(HKEY_CURRENT_USER, kSettingsKey)) {
        // The next start would try the failing environment again.
        WriteLog(log, "Warning: Can't save m_Settings!\n");
        return false;
    }
    return true;
}
