// The configuration dialog: values written in the registry's stored form, kept
// in range, and the dialog's controls driving the same path.
#include "app/Product.h"
#include "app/windows/ConfigDialog.h"
#include "app/windows/SettingsTable.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Returns a value's raw registry text, or a marker telling apart a missing key, a missing value
// and a value of another type. The size handed over is one byte short of the zeroed buffer, so
// byte 63 stays zero and the text is terminated even if the stored string was not.
std::string StoredText(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "<no key>";
    }
    char text[64] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        return "<missing>";
    }
    return type == REG_SZ ? std::string(text) : "<not REG_SZ>";
}

// Deleting the settings key before and after each test makes every test start from defaults, and
// lets "<no key>" prove that nothing was written.
class ConfigDialog : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }
};

TEST_F(ConfigDialog, WritesEverySettingInStoredFormAndKeepsValuesInRange) {
    // With no key yet, reading gives one entry per dialog setting, each at its default.
    SettingValues values = ReadSettingValues();
    ASSERT_EQ(values.size(), DialogSettings().size());
    EXPECT_EQ(values.at("SwitchPeriod"), 15);
    EXPECT_EQ(values.at("GammaControl"), 50);

    values["WaterType"] = 2;
    values["SwitchPeriod"] = 30;
    values["GammaControl"] = 250; // beyond the range: kept at 100
    values["ShowFPS"] = 7;        // a switch: stored as 1
    values["MasterVolume"] = -20000;
    values["NotASetting"] = 3; // not in the table: not written
    ASSERT_TRUE(WriteSettingValues(values));

    EXPECT_EQ(StoredText("WaterType"), "2: 2");
    EXPECT_EQ(StoredText("SwitchPeriod"), "2: 30");
    EXPECT_EQ(StoredText("GammaControl"), "2: 100");
    EXPECT_EQ(StoredText("ShowFPS"), "2: 1");
    // The low end is clamped too: -20000 is stored as -10000.
    EXPECT_EQ(StoredText("MasterVolume"), "2: -10000");
    // Settings left untouched in the map are written as well, with their default values.
    EXPECT_EQ(StoredText("RandomView"), "2: 1");
    EXPECT_EQ(StoredText("NotASetting"), "<missing>");

    // Reading back returns the clamped numbers, not the ones that were handed in.
    const SettingValues read = ReadSettingValues();
    EXPECT_EQ(read.at("SwitchPeriod"), 30);
    EXPECT_EQ(read.at("GammaControl"), 100);
}

// Text whose prefix differs from the written form falls back to the default (15, not 20), while a
// number past the range (9) is clamped rather than dropped.
TEST_F(ConfigDialog, StoredValuesOfAnotherTypeOrOutOfRangeReadAsDefaultsOrClamped) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The length includes the terminating zero, as REG_SZ values are stored with it.
    const auto set = [key](const char* name, const char* text) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       DWORD(std::strlen(text) + 1));
    };
    set("SwitchPeriod", "1: 20.000000");
    set("WaterType", "2: 9");
    RegCloseKey(key);
    const SettingValues values = ReadSettingValues();
    EXPECT_EQ(values.at("SwitchPeriod"), 15);
    EXPECT_EQ(values.at("WaterType"), 2);
}

// The callback gets the live dialog, fills its controls and then posts the closing command.
// Posting queues it, so the dialog's own loop handles it after the callback's edits are in place.
TEST_F(ConfigDialog, OkWritesWhatTheControlsShowAndCancelWritesNothing) {
    const int cancelled = RunConfigDialog(nullptr, [](HWND dialog) {
        SetWindowTextA(SettingControl(dialog, "SwitchPeriod"), "45");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(cancelled, IDCANCEL);
    // Cancel must not even create the key.
    EXPECT_EQ(StoredText("SwitchPeriod"), "<no key>");

    const int accepted = RunConfigDialog(nullptr, [](HWND dialog) {
        // A failing ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(SettingControl(dialog, "SwitchPeriod"), nullptr);
        SetWindowTextA(SettingControl(dialog, "SwitchPeriod"), "45");
        SendMessageA(SettingControl(dialog, "ShowFPS"), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(SettingControl(dialog, "WaterType"), CB_SETCURSEL, 1, 0);
        SetWindowTextA(SettingControl(dialog, "GammaControl"), "-5");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(accepted, IDOK);
    EXPECT_EQ(StoredText("SwitchPeriod"), "2: 45");
    EXPECT_EQ(StoredText("ShowFPS"), "2: 1");
    EXPECT_EQ(StoredText("WaterType"), "2: 1");
    // The text -5 in the gamma box is clamped to 0 on OK, and a setting never touched in the
    // dialog is still written with the value it shows.
    EXPECT_EQ(StoredText("GammaControl"), "2: 0");
    EXPECT_EQ(StoredText("UseAnimatedCameras"), "2: 1");
}

} // namespace
