// The user's settings tree (m_Settings): defaults, some chosen from what the
// machine can do, merged with what the registry holds for the current user.
#pragma once

#include "storage/ILog.h"
#include "storage/Node.h"

#include <d3d8types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the machine-dependent defaults are chosen from.
struct MachineProfile {
    // Total video memory in whole megabytes (rounded down).
    unsigned videoMemoryMB = 0;
    // The chosen device's MaxSimultaneousTextures and MaxTextureBlendStages.
    unsigned maxSimultaneousTextures = 0;
    unsigned maxTextureBlendStages = 0;
    // Processor clock as measured for the defaults.
    float processorMHz = 0.0f;
};

// Index of the display mode (width, height, format) in the mode list, 0 when
// the list has no such mode.
using ModeLookup = std::function<UINT(UINT width, UINT height, D3DFORMAT format)>;

struct MachineDefaults {
    int32_t modeNum = 0;
    int32_t waterType = 0;
    int32_t textureQuality = 2;
};

MachineDefaults ComputeMachineDefaults(const MachineProfile& machine, const ModeLookup& findMode);

// Puts every default into settings: the machine-dependent three first, then the
// fixed ones.
void SetDefaultSettings(Node& settings, const MachineProfile& machine, const ModeLookup& findMode);

// The settings step of start-up: logs "Reading m_Settings", sets the defaults
// and merges the user's registry key; a key that cannot be read leaves the
// defaults in force (with a warning line).  Returns whether the key was read.
bool ReadUserSettings(Node& settings, ILog& log, const MachineProfile& machine,
                      const ModeLookup& findMode);

// Values given on the command line for this run only, in the order given.
using SettingOverrides = std::vector<std::pair<std::string, int32_t>>;
// The values overrides replaced, one per name.
using StoredValues = std::vector<std::pair<std::string, Value>>;

// Puts the overrides into settings and returns the values they replaced.
StoredValues ApplySettingOverrides(Node& settings, const SettingOverrides& overrides);

// After the pond's environment rendering failed: sets "DisableEnvironment" to 1
// and saves the whole tree to the user's key, so later runs use refraction
// only.  Overridden settings are saved with their stored values, never with
// this run's overrides.  A save that fails is logged.
bool SaveEnvironmentFallback(Node& settings, ILog& log, const StoredValues& stored = {});
