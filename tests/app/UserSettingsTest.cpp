/*
 * Checks ComputeMachineDefaults, which picks a display mode, water type and texture quality from
 * video memory, texture count, stage count and processor speed, looking modes up through a
 * supplied function. It also checks ReadUserSettings, which puts those defaults and fixed ones
 * into a Node and then takes values stored under the per-user settings key.
 * SaveEnvironmentFallback writes the settings back with DisableEnvironment set, and
 * ApplySettingOverrides changes values for the run while returning the values that were stored
 * before. Stored text has a numeric prefix, and the tests write integers as "2: n".
 */
#include "app/Product.h"
#include "app/UserSettings.h"
#include "storage/LogFile.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// A mode list of three modes; anything else is not in it.
UINT FindMode(UINT width, UINT height, D3DFORMAT format) {
    // Returns the distinct, non-consecutive numbers 1, 2 and 5, so a result shows which mode was
    // asked for; 0 means the mode is not listed.
    if (width == 640 && height == 480 && format == D3DFMT_R5G6B5) {
        return 1;
    }
    if (width == 640 && height == 480 && format == D3DFMT_X8R8G8B8) {
        return 2;
    }
    if (width == 800 && height == 600 && format == D3DFMT_X8R8G8B8) {
        return 5;
    }
    return 0;
}

// These match the numbers FindMode returns.
constexpr int kMode640x16 = 1;
constexpr int kMode640x32 = 2;
constexpr int kMode800x32 = 5;

// Arguments follow MachineProfile's order: megabytes of video memory, textures, stages, then
// megahertz.
MachineDefaults Defaults(unsigned mb, unsigned textures, unsigned stages, float mhz) {
    return ComputeMachineDefaults(MachineProfile{mb, textures, stages, mhz}, &FindMode);
}

// ModeNum, WaterType, TextureQuality.
std::tuple<int, int, int> Row(const MachineDefaults& d) {
    // Reduces a result to the three fields the table test compares.
    return {d.modeNum, d.waterType, d.textureQuality};
}

// These are the fifteen settings ReadUserSettings must give as integers and
// SaveEnvironmentFallback must store; DisableEnvironment is deliberately absent.
const char* const kSettingNames[] = {"TextureQuality",
                                     "ModeNum",
                                     "WaterType",
                                     "EnableLightmaps",
                                     "UseDesktopRes",
                                     "ShowFPS",
                                     "DisableSound",
                                     "EnablePlantAnimation",
                                     "GammaControl",
                                     "RandomView",
                                     "DisableOnMouseActivate",
                                     "MasterVolume",
                                     "UseAnimatedCameras",
                                     "UseStationaryCameras",
                                     "SwitchPeriod"};

} // namespace

// Pairs of cases sit on each side of a boundary: 16 vs 17 MB, 749.9 vs 750 MHz, 999.9 vs 1000 MHz,
// and 1300 vs 1300.5 MHz.
TEST(MachineDefaults, TableRowsAndTheirBoundaries) {
    using T = std::tuple<int, int, int>;
    // Little video memory decides alone.
    EXPECT_EQ(Row(Defaults(16, 8, 8, 3000)), T(kMode640x16, 0, 1));
    // An all-zero profile falls into the low-memory row.
    EXPECT_EQ(Row(Defaults(0, 0, 0, 0)), T(kMode640x16, 0, 1));
    // Four textures: 800 x 600, water by processor speed.
    EXPECT_EQ(Row(Defaults(32, 4, 8, 1200)), T(kMode800x32, 2, 2));
    EXPECT_EQ(Row(Defaults(17, 4, 4, 749.9f)), T(kMode800x32, 0, 2));
    // The water threshold includes 750 MHz: 749.9 gives 0 and 750 gives 1.
    EXPECT_EQ(Row(Defaults(17, 4, 4, 750)), T(kMode800x32, 1, 2));
    EXPECT_EQ(Row(Defaults(17, 4, 4, 999.9f)), T(kMode800x32, 1, 2));
    // Eight textures count the same as four, and 1000 MHz reaches water 2.
    EXPECT_EQ(Row(Defaults(17, 8, 4, 1000)), T(kMode800x32, 2, 2));
    // Fewer textures on a slow processor.
    EXPECT_EQ(Row(Defaults(64, 3, 8, 999.9f)), T(kMode640x16, 0, 2));
    EXPECT_EQ(Row(Defaults(64, 1, 1, 500)), T(kMode640x16, 0, 2));
    // Fewer textures on a fast processor.
    EXPECT_EQ(Row(Defaults(64, 3, 2, 1000)), T(kMode640x32, 1, 2));
    EXPECT_EQ(Row(Defaults(64, 3, 2, 5000)), T(kMode640x32, 1, 2));
    EXPECT_EQ(Row(Defaults(64, 2, 8, 5000)), T(kMode640x32, 1, 2));
    EXPECT_EQ(Row(Defaults(64, 3, 3, 1000)), T(kMode640x32, 1, 2));
    EXPECT_EQ(Row(Defaults(64, 3, 3, 1300)), T(kMode640x32, 1, 2));
    EXPECT_EQ(Row(Defaults(64, 3, 3, 1300.5f)), T(kMode640x32, 2, 2));
}

// When the lookup finds nothing, modeNum becomes 0. The lookup is asked exactly once, for the
// chosen row's mode, so no other mode is tried instead.
TEST(MachineDefaults, ModesMissingFromTheListBecomeModeZero) {
    std::vector<std::tuple<UINT, UINT, D3DFORMAT>> asked;
    ModeLookup none = [&asked](UINT w, UINT h, D3DFORMAT f) {
        asked.emplace_back(w, h, f);
        return UINT(0);
    };
    EXPECT_EQ(ComputeMachineDefaults(MachineProfile{32, 4, 4, 1200}, none).modeNum, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(800u, 600u, D3DFMT_X8R8G8B8));
}

// Without a stored key, ReadUserSettings returns false and logs both the read and the warning,
// leaving only defaults in settings.
TEST(UserSettings, DefaultsWithoutARegistryKey) {
    TestHome home;
    LogFile log;
    Node settings;
    // 32 MB, 4 textures and 1200 MHz select the 800x600 row with water 2 and quality 2, as in the
    // table test.
    EXPECT_FALSE(ReadUserSettings(settings, log, MachineProfile{32, 4, 8, 1200}, &FindMode));
    std::string text = log.GetText();
    EXPECT_NE(text.find(" - Reading m_Settings\n"), std::string::npos);
    EXPECT_NE(text.find(" - Warning: Can't load m_Settings!\n"), std::string::npos);

    EXPECT_EQ(settings.Get("ModeNum").AsInt(), kMode800x32);
    EXPECT_EQ(settings.Get("WaterType").AsInt(), 2);
    EXPECT_EQ(settings.Get("TextureQuality").AsInt(), 2);
    EXPECT_EQ(settings.Get("GammaControl").AsInt(), 50);
    EXPECT_EQ(settings.Get("SwitchPeriod").AsInt(), 15);
    EXPECT_TRUE(settings.Get("EnableLightmaps").AsBool());
    EXPECT_TRUE(settings.Get("DisableOnMouseActivate").AsBool());
    EXPECT_FALSE(settings.Get("ShowFPS").AsBool());
    // DisableEnvironment is set only by a stored value, so it is absent when nothing was read.
    EXPECT_FALSE(settings.Has("DisableEnvironment", ValueType::Int));
    for (const char* name : kSettingNames) {
        EXPECT_TRUE(settings.Has(name, ValueType::Int)) << name;
    }
}

// Stored values replace defaults, and ModeNum 42 is taken as is even though FindMode never returns
// it. The function returns true and logs no warning when the key exists.
TEST(UserSettings, RegistryValuesOverrideDefaults) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "ShowFPS", "2: 1");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "SwitchPeriod", "1: 20.000000");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "ModeNum", "2: 42");
    LogFile log;
    Node settings;
    EXPECT_TRUE(ReadUserSettings(settings, log, MachineProfile{8, 1, 1, 300}, &FindMode));
    EXPECT_EQ(log.GetText().find("Warning"), std::string::npos);
    EXPECT_TRUE(settings.Get("ShowFPS").AsBool());
    EXPECT_EQ(settings.Get("SwitchPeriod").AsInt(), 0); // a float reads as 0
    EXPECT_EQ(settings.Get("ModeNum").AsInt(), 42);
    // TextureQuality was not stored, so it comes from the 8 MB low-memory row, which gives 1.
    EXPECT_EQ(settings.Get("TextureQuality").AsInt(), 1);
}

// Saving writes every listed setting plus DisableEnvironment "2: 1", and the next read returns
// true with DisableEnvironment set.
TEST(UserSettings, EnvironmentFallbackStoresEverySetting) {
    TestHome home;
    LogFile log;
    Node settings;
    ReadUserSettings(settings, log, MachineProfile{32, 4, 8, 1200}, &FindMode);
    ASSERT_TRUE(SaveEnvironmentFallback(settings, log));
    EXPECT_EQ(log.GetText().find("Can't save"), std::string::npos);

    std::string text;
    ASSERT_TRUE(GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "DisableEnvironment", text));
    EXPECT_EQ(text, "2: 1");
    for (const char* name : kSettingNames) {
        ASSERT_TRUE(GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, name, text)) << name;
        // Each value is stored as "2: " followed by the integer now held in settings.
        EXPECT_EQ(text, "2: " + std::to_string(settings.Get(name).AsInt())) << name;
    }

    // The next start reads it back.
    Node next;
    ASSERT_TRUE(ReadUserSettings(next, log, MachineProfile{32, 4, 8, 1200}, &FindMode));
    EXPECT_TRUE(next.Get("DisableEnvironment").AsBool());
}

// Overrides change the running values, but only what was stored before them is saved. GammaControl
// comes back as the registry's 70 and WaterType as its machine default of 2.
TEST(UserSettings, OverridesHoldForTheRunAndAreNeverSaved) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "GammaControl", "2: 70");
    LogFile log;
    Node settings;
    ReadUserSettings(settings, log, MachineProfile{32, 4, 8, 1200}, &FindMode);
    // The same setting twice: the later value is in force, the stored one is
    // what gets saved.
    const StoredValues stored = ApplySettingOverrides(
        settings, {{"GammaControl", 10}, {"WaterType", 0}, {"GammaControl", 90}});
    EXPECT_EQ(settings.Get("GammaControl").AsInt(), 90);
    EXPECT_EQ(settings.Get("WaterType").AsInt(), 0);
    // Three overrides touch two names, so there are two stored entries; for GammaControl the entry
    // keeps 70 from before the first override, not the 10 that override set.
    ASSERT_EQ(stored.size(), 2u);

    ASSERT_TRUE(SaveEnvironmentFallback(settings, log, stored));
    std::string text;
    ASSERT_TRUE(GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "GammaControl", text));
    EXPECT_EQ(text, "2: 70");
    ASSERT_TRUE(GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "WaterType", text));
    // WaterType had no registry value, so the saved value is the machine default 2 for this
    // profile.
    EXPECT_EQ(text, "2: 2");
    ASSERT_TRUE(GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "DisableEnvironment", text));
    EXPECT_EQ(text, "2: 1");
    // The run goes on with its own values.
    EXPECT_EQ(settings.Get("GammaControl").AsInt(), 90);
    EXPECT_EQ(settings.Get("WaterType").AsInt(), 0);
}

// When the store's folder cannot be created, saving returns false and logs the warning.
TEST(UserSettings, EnvironmentFallbackThatCannotBeSavedIsLogged) {
    TestHome home;
    LogFile log;
    Node settings;
    ReadUserSettings(settings, log, MachineProfile{32, 4, 8, 1200}, &FindMode);
    // A plain file where the store's folder belongs: nothing can be written.
    std::filesystem::remove_all(home.Root() / "config" / "velmora");
    // A plain file now occupies the folder's path under the test home root.
    WriteWholeFile(home.Root() / "config" / "velmora", "not a folder");

    EXPECT_FALSE(SaveEnvironmentFallback(settings, log));
    EXPECT_NE(log.GetText().find("Warning: Can't save m_Settings!\n"), std::string::npos)
        << log.GetText();
}
