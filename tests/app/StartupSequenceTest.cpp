/*
 * Checks the start-up steps: the registry switch for an external control file, where the log goes,
 * how Begin fills the control table and End writes it back, how a held named mutex stops a second
 * instance, and how the random generator is seeded. Begin and End are called in that order on one
 * StartupSequence that shares a LogFile and ControlTable with the test. Each test creates a
 * TestHome, and paths are checked against its state directory and root.
 */
#include "app/Product.h"
#include "app/StartupSequence.h"
#include "storage/LogFile.h"
#include "tests/storage/TestHome.h"

#include <crt.h>
#include <host/clock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The log must contain this banner after an 11-character prefix; one test compares from offset 11,
// and another finds the banner by search.
const char* const kBanner = "Velmora 3D Screensaver 1.1 (Jul 30 2003 15:48:22)\n";

// Writes the external-control-file switch under the machine-wide product key, as REG_SZ unless a
// type is given, so tests can vary both the text and the type.
void SetSwitch(const std::string& text, DWORD type = REG_SZ) {
    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLoadExternalControlFileValue, text, type);
}

} // namespace

// Only the exact text "1" stored as REG_SZ turns the file on; extra digits, spaces, an empty
// string, or the same text as REG_EXPAND_SZ leave it off.
TEST(StartupSequence, ExternalControlFileOnlyForExactlyOne) {
    TestHome home;
    EXPECT_FALSE(ExternalControlFileEnabled());
    SetSwitch("1");
    EXPECT_TRUE(ExternalControlFileEnabled());
    // Each candidate is printed in quotes on failure so that leading or trailing spaces show.
    for (const char* other : {"11", "1 ", " 1", "0", "", "10"}) {
        SetSwitch(other);
        EXPECT_FALSE(ExternalControlFileEnabled()) << '"' << other << '"';
    }
    SetSwitch("1", REG_EXPAND_SZ);
    EXPECT_FALSE(ExternalControlFileEnabled());
}

// With no install path, or one stored as REG_EXPAND_SZ, the log goes to the state directory; a
// REG_SZ install path puts the log under that path.
TEST(StartupSequence, LogGoesToTheInstallPathOrTheStateDirectory) {
    TestHome home;
    EXPECT_EQ(ChooseLogPath(), home.StateDir().string() + "/Velmora.log");
    // Choosing the path creates the state directory, even though nothing has been written yet.
    EXPECT_TRUE(fs::is_directory(home.StateDir()));

    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kInstallPathValue, "/opt/velmora",
                    REG_EXPAND_SZ);
    EXPECT_EQ(ChooseLogPath(), home.StateDir().string() + "/Velmora.log");
    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kInstallPathValue, "/opt/velmora");
    EXPECT_EQ(ChooseLogPath(), "/opt/velmora/Velmora.log");
}

// "11" keeps the switch off, so Begin loads the 216-entry embedded table, and End leaves no
// values.txt in the current directory.
TEST(StartupSequence, EmbeddedTableAndNothingWrittenBack) {
    TestHome home;
    SetSwitch("11");
    LogFile log;
    ControlTable controls;
    {
        // The inner scope destroys startup before the log file is read.
        StartupSequence startup(log);
        ASSERT_TRUE(startup.Begin(controls, nullptr));
        EXPECT_FALSE(startup.UsesExternalControlFile());
        EXPECT_EQ(controls.Entries().size(), 216u);
        EXPECT_FLOAT_EQ(controls.Get("CameraSpeed"), 0.05f);
        startup.End(controls);
    }
    EXPECT_FALSE(fs::exists("values.txt"));

    // The log file opened in the state directory starts with the banner.
    EXPECT_EQ(log.GetFileName(), home.StateDir().string() + "/Velmora.log");
    std::string text = ReadWholeFile(log.GetFileName());
    // The size check keeps substr(11) from throwing std::out_of_range on a short log.
    ASSERT_GE(text.size(), 11u);
    EXPECT_EQ(text.substr(11), kBanner);
}

// With the switch on and no values.txt, Begin succeeds with an empty table. Each Get of an unknown
// name returns 0, and End writes every name in the order it was first asked for.
TEST(StartupSequence, MissingExternalFileCollectsEveryNameAskedFor) {
    TestHome home;
    SetSwitch("1");
    LogFile log;
    ControlTable controls;
    std::string applied;
    StartupSequence startup(log);
    // Begin hands this callback to the table, and NotifyChanged calls it with the changed name.
    ASSERT_TRUE(startup.Begin(controls, [&applied](const std::string& name) { applied = name; }));
    EXPECT_TRUE(startup.UsesExternalControlFile());
    EXPECT_TRUE(controls.Entries().empty());
    EXPECT_EQ(controls.Get("CameraSpeed"), 0.0f);
    EXPECT_EQ(controls.Get("WaterAmplitude"), 0.0f);
    controls.NotifyChanged("CameraSpeed");
    EXPECT_EQ(applied, "CameraSpeed");
    startup.End(controls);
    // Values are written with six decimals and LF line endings.
    EXPECT_EQ(ReadWholeFile("values.txt"), "CameraSpeed 0.000000\nWaterAmplitude 0.000000\n");
}

// A CRLF line parses as 0.25. End rewrites the file with LF and six decimals and appends any name
// asked for later, misspelled ones included.
TEST(StartupSequence, ExternalFileIsReadAndWrittenBack) {
    TestHome home;
    SetSwitch("1");
    WriteWholeFile("values.txt", "CameraSpeed 0.25\r\n");
    LogFile log;
    ControlTable controls;
    StartupSequence startup(log);
    ASSERT_TRUE(startup.Begin(controls, nullptr));
    EXPECT_EQ(controls.Get("CameraSpeed"), 0.25f);
    controls.Get("camerasped");
    startup.End(controls);
    EXPECT_EQ(ReadWholeFile("values.txt"), "CameraSpeed 0.250000\ncamerasped 0.000000\n");
}

// When the instance mutex already exists, Begin returns false before it opens the log, fills the
// table or creates the log file.
TEST(StartupSequence, SecondInstanceStopsBeforeTouchingTheLog) {
    TestHome home;
    HANDLE first = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    ASSERT_NE(first, nullptr);
    LogFile log;
    ControlTable controls;
    {
        StartupSequence startup(log);
        EXPECT_FALSE(startup.Begin(controls, nullptr));
    }
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetText(), "");
    EXPECT_TRUE(controls.Entries().empty());
    EXPECT_FALSE(fs::exists(home.StateDir() / "Velmora.log"));
    // After this handle is closed, a new StartupSequence using the same log and table begins
    // normally.
    CloseHandle(first);

    // Once the first instance is gone, start-up goes ahead.
    StartupSequence again(log);
    EXPECT_TRUE(again.Begin(controls, nullptr));
    again.End(controls);
}

namespace {

// Braced-list elements are evaluated left to right, so the three draws come out in call order and
// act as a fingerprint of the seed.
std::vector<int> ThreeDraws() {
    return {crt::rand(), crt::rand(), crt::rand()};
}

// Reseeds and then draws, giving the reference sequence for a given seed.
std::vector<int> DrawsAfterSeed(unsigned seed) {
    crt::srand(seed);
    return ThreeDraws();
}

} // namespace

TEST(StartupSequence, SeedComesFromTheWallClockUnlessTheClockIsHeld) {
    // A held clock seeds with its own reading in whole seconds: runs repeat.
    host::Clock::SetManual(12999);
    SeedRandomGenerator();
    const std::vector<int> held = ThreeDraws();
    EXPECT_EQ(held, DrawsAfterSeed(12));

    // A running clock seeds with the seconds since the epoch, not with the
    // process timer (which is near 0 at start-up in every run).
    host::Clock::SetReal();
    // before and after bracket the call, because the wall-clock second can tick over during
    // SeedRandomGenerator.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    SeedRandomGenerator();
    const std::vector<int> seeded = ThreeDraws();
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    bool matched = false;
    for (auto second = before; second <= after; ++second) {
        matched = matched || seeded == DrawsAfterSeed(unsigned(second));
    }
    EXPECT_TRUE(matched);
    // timeGetTime counts milliseconds since system start, so seeding from it would repeat across
    // runs.
    EXPECT_NE(seeded, DrawsAfterSeed(unsigned(timeGetTime() / 1000u)));
}

// The machine-wide store is read (for the install path) before the log opens;
// its damage is reported on standard error then and in the log after the banner.
TEST(StartupSequence, MachineStoreDamageReachesTheLog) {
    TestHome home;
    // A folder where the store's file belongs cannot be read as a store.
    fs::create_directories(home.Root() / "config" / "velmora" / "HKEY_LOCAL_MACHINE.reg");
    LogFile log;
    ControlTable controls;
    StartupSequence startup(log);
    ASSERT_TRUE(startup.Begin(controls, nullptr));
    startup.End(controls);
    const std::string text = ReadWholeFile(log.GetFileName());
    const std::size_t banner = text.find(kBanner);
    // The damage message is found by the name of the store's file.
    const std::size_t damage = text.find("HKEY_LOCAL_MACHINE.reg");
    ASSERT_NE(banner, std::string::npos) << text;
    ASSERT_NE(damage, std::string::npos) << text;
    EXPECT_LT(banner, damage);
    // A second search starts at the newline that ends the first mention and must find nothing.
    EXPECT_EQ(text.find("HKEY_LOCAL_MACHINE.reg", text.find('\n', damage)), std::string::npos)
        << "logged once";
}
