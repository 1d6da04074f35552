/*
 * Checks the configuration tool's commands: list, which is also the default, set, reset, preview
 * and --help. Output and error text are captured in string streams, and the launcher is a lambda
 * that records its arguments. host::Registry::Reset drops cached registry state after each
 * command, so later reads come from the user hive file. Bad input must exit with status 2 and
 * print one line prefixed with the tool's name, leaving the hive file byte-identical.
 */
#include "app/config/ConfigTool.h"

#include "app/Product.h"
#include "app/SettingsTable.h"
#include "tests/storage/TestHome.h"

#include <host/registry.h>

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

// status stays -1 until the tool returns; launched stays empty unless a command calls the
// launcher.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> launched;
};

Result RunTool(std::vector<std::string> arguments) {
    Result result;
    std::ostringstream out;
    std::ostringstream err;
    // The launcher records its arguments and returns an error message; the preview test shows that
    // a returned message makes the tool print it and exit with 1.
    result.status = RunConfigTool(arguments, out, err, [&result](const auto& args) {
        result.launched = args;
        return std::string("cannot start velmora: test");
    });
    result.out = out.str();
    result.err = err.str();
    // The next command reads the store afresh, as a new process would.
    host::Registry::Reset();
    return result;
}

// Returns "(none)" when the value is absent; after a successful read it resets the registry so the
// next command reads from the file.
std::string Stored(const char* name) {
    std::string text;
    if (!GetRegistryText(HKEY_CURRENT_USER, kSettingsKey, name, text)) {
        return "(none)";
    }
    host::Registry::Reset();
    return text;
}

// Tests compare this file byte for byte to prove nothing was written.
fs::path StoreFile() {
    return host::Registry::HiveFile("HKEY_CURRENT_USER");
}

// The line of the listing that starts with name.
std::string ListedLine(const std::string& listing, const std::string& name) {
    // rfind(prefix, 0) == 0 is a prefix test, and the trailing space keeps "WaterType" from
    // matching a line that begins "WaterTypeX"; the result is "" when no line matches.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + " ", 0) == 0) {
            return line;
        }
    }
    return "";
}

// Each table setting gets one line showing its range and meaning; stored values appear next to
// defaults. Float text is marked "reads as 0", out-of-range values are flagged, machine-dependent
// defaults say "machine", and unset values say "default".
TEST(ConfigTool, ListShowsEverySettingWithValueDefaultRangeAndMeaning) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "SwitchPeriod", "2: 30");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "GammaControl", "1: 20.000000");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "WaterType", "2: 7");
    // Resets the registry so the tool reads the values just written from the file.
    host::Registry::Reset();

    const Result result = RunTool({});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find(StoreFile().string()), std::string::npos);
    for (const UserSetting& setting : UserSettingTable()) {
        const std::string line = ListedLine(result.out, setting.name);
        ASSERT_FALSE(line.empty()) << setting.name;
        EXPECT_NE(line.find(RangeText(setting)), std::string::npos) << line;
        EXPECT_NE(line.find(setting.meaning), std::string::npos) << line;
    }
    // The spaces around the numbers keep 30 or 15 from matching inside a longer number such as
    // 150.
    EXPECT_NE(ListedLine(result.out, "SwitchPeriod").find(" 30 "), std::string::npos);
    EXPECT_NE(ListedLine(result.out, "SwitchPeriod").find(" 15 "), std::string::npos);
    EXPECT_NE(ListedLine(result.out, "GammaControl").find("reads as 0"), std::string::npos);
    EXPECT_NE(ListedLine(result.out, "WaterType").find("7 (out of range)"), std::string::npos);
    EXPECT_NE(ListedLine(result.out, "WaterType").find("machine"), std::string::npos);
    EXPECT_NE(ListedLine(result.out, "ShowFPS").find("default"), std::string::npos);
    EXPECT_EQ(RunTool({"list"}).out, result.out);
}

// set replaces one value as "2: n" and keeps every other value unchanged, including an unknown
// name and a value of another registry type.
TEST(ConfigTool, SetStoresOneValueAndKeepsEverythingElse) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "SwitchPeriod", "2: 30");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "FutureOption", "3: keep me");
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "UseDesktopRes", "4: odd", REG_BINARY);
    host::Registry::Reset();

    Result result = RunTool({"set", "WaterType", "0"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "WaterType = 0\n");
    EXPECT_EQ(Stored("WaterType"), "2: 0");
    EXPECT_EQ(Stored("SwitchPeriod"), "2: 30");
    EXPECT_EQ(Stored("FutureOption"), "3: keep me");
    EXPECT_EQ(Stored("UseDesktopRes"), "4: odd");

    // Names in any case; negative values where the range has them.
    EXPECT_EQ(RunTool({"set", "mastervolume", "-2500"}).status, 0);
    EXPECT_EQ(Stored("MasterVolume"), "2: -2500");
    // The file records the name with the table's capitalisation, not the lower case that was
    // typed.
    EXPECT_NE(ReadWholeFile(StoreFile()).find("\"MasterVolume\"="), std::string::npos);
    EXPECT_EQ(RunTool({"set", "SwitchPeriod", "3600"}).status, 0);
    EXPECT_EQ(Stored("SwitchPeriod"), "2: 3600");
    EXPECT_EQ(Stored("FutureOption"), "3: keep me");
}

TEST(ConfigTool, BadCommandsNamesAndValuesWriteNothing) {
    TestHome home;
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "WaterType", "2: 1");
    host::Registry::Reset();
    // before must be non-empty for the byte comparison to prove anything.
    const std::string before = ReadWholeFile(StoreFile());
    ASSERT_FALSE(before.empty());

    // The cases cover out-of-range, non-numeric, hex and empty values, wrong argument counts, an
    // unknown command, and a reset naming one valid and one unknown setting.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"set", "Water", "1"}, "unknown setting \"Water\""},
        {{"set", "WaterType", "3"}, "bad value \"3\" for WaterType: accepted 0 to 2"},
        {{"set", "WaterType", "-1"}, "bad value \"-1\" for WaterType: accepted 0 to 2"},
        {{"set", "ShowFPS", "yes"}, "bad value \"yes\" for ShowFPS: accepted 0 or 1"},
        {{"set", "MasterVolume", "1"}, "bad value \"1\" for MasterVolume: accepted -10000 to 0"},
        {{"set", "SwitchPeriod", "0x10"}, "bad value \"0x10\" for SwitchPeriod"},
        {{"set", "SwitchPeriod", ""}, "bad value \"\" for SwitchPeriod"},
        {{"set", "WaterType"}, "set takes a setting name and a value"},
        {{"set", "WaterType", "1", "2"}, "set takes a setting name and a value"},
        {{"reset", "WaterType", "Nope"}, "unknown setting \"Nope\""},
        {{"list", "all"}, "list takes no arguments"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
    };
    for (const auto& [arguments, message] : bad) {
        const Result result = RunTool(arguments);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("velmora-config: ", 0), 0u) << result.err;
        // The only newline is the final character, so the error is exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(ReadWholeFile(StoreFile()), before) << arguments[0];
    }
    // The partly valid reset removed nothing either.
    EXPECT_EQ(Stored("WaterType"), "2: 1");
}

// A reset on an empty store succeeds without creating the hive file. Reset NAME matches any case
// and reports the table's spelling. A bare reset removes every known setting, DisableEnvironment
// included, but keeps unknown names.
TEST(ConfigTool, ResetRemovesStoredValuesButNotUnknownOnes) {
    TestHome home;
    // Nothing stored yet: a reset has nothing to do and succeeds.
    EXPECT_EQ(RunTool({"reset"}).status, 0);
    EXPECT_FALSE(fs::exists(StoreFile()));

    for (const char* name : {"WaterType", "GammaControl", "DisableEnvironment"}) {
        SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, name, "2: 1");
    }
    SetRegistryText(HKEY_CURRENT_USER, kSettingsKey, "FutureOption", "2: 9");
    host::Registry::Reset();

    Result one = RunTool({"reset", "gammacontrol"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, "GammaControl reset to its default\n");
    EXPECT_EQ(Stored("GammaControl"), "(none)");
    EXPECT_EQ(Stored("WaterType"), "2: 1");

    EXPECT_EQ(RunTool({"reset"}).status, 0);
    EXPECT_EQ(Stored("WaterType"), "(none)");
    EXPECT_EQ(Stored("DisableEnvironment"), "(none)");
    EXPECT_EQ(Stored("FutureOption"), "2: 9");
}

// An unparsable hive file reads as empty and is left alone by list. The first set keeps the old
// text in a file with ".damaged" appended to the name and then stores the value.
TEST(ConfigTool, ADamagedStoreIsKeptAsideWhenASettingIsWritten) {
    TestHome home;
    fs::create_directories(StoreFile().parent_path());
    const std::string damaged = "this is not a registry file\n[\n";
    WriteWholeFile(StoreFile(), damaged);

    // Listing reads it as empty and leaves it alone.
    Result listed = RunTool({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(ListedLine(listed.out, "SwitchPeriod").find("default"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(StoreFile()), damaged);

    EXPECT_EQ(RunTool({"set", "SwitchPeriod", "40"}).status, 0);
    EXPECT_EQ(ReadWholeFile(StoreFile().string() + ".damaged"), damaged);
    EXPECT_EQ(Stored("SwitchPeriod"), "2: 40");
}

TEST(ConfigTool, PreviewRunsTheShowInAWindowWithFurtherOptions) {
    TestHome home;
    Result result = RunTool({"preview", "--seconds", "5"});
    // preview puts a window size first and passes the remaining arguments after it.
    const std::vector<std::string> expected = {"--window", "800x600", "--seconds", "5"};
    EXPECT_EQ(result.launched, expected);
    // The launcher returns only when the show could not be started.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "velmora-config: cannot start velmora: test\n");

    Result help = RunTool({"--help"});
    // --help exits with 0 and shows the syntax for reset.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("reset [NAME...]"), std::string::npos);
}

} // namespace
