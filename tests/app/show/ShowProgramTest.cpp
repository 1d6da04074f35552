// The whole show as a program under Xvfb on the fixed clock: the log of a run
// from the banner to the last line, and short runs with each water type,
// without light maps, without sound and on the reduced-caps device, each
// ending cleanly with a picture worth looking at.
#include "app/Product.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/app/show/ShowSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ShowRun {
    ProgramResult result;
    std::vector<std::string> log;
    PngImage shot;
};

ShowRun RunShow(const TestHome& home, int frames, const std::string& prefix = "") {
    ShowRun run;
    run.result = RunProgram(home,
                            "--window 640x480 --fixed-step 40 --frames " +
                                std::to_string(frames) + " --screenshot shot.png",
                            prefix);
    run.log = LogLines(home);
    ReadPng(fs::current_path() / "shot.png", run.shot);
    return run;
}

void ExpectAPicture(const ShowRun& run) {
    ASSERT_GT(run.shot.width, 0u) << run.result.output;
    const PictureStatistics statistics = Statistics(run.shot);
    // Sky, land and water fill the screen in many colours.
    EXPECT_GT(statistics.litShare, 0.9);
    EXPECT_GT(statistics.luminanceSpread, 15.0);
    EXPECT_GT(statistics.colours, 500u);
}

TEST(ShowProgram, ARunLogsEveryStartUpAndShutdownStepInOrder) {
    TestHome home;
    SaveShowSettings({{"WaterType", 2}});
    const ShowRun run = RunShow(home, 3);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.front(), "Velmora 3D Screensaver 1.1 (Jul 30 2003 15:48:22)");
    const std::vector<std::string> steps = {
        "Reading m_Settings",
        "Loading scene...",
        "Loading scene complited",
        "Starting animations...",
        "Starting animations complited",
        "Cloning objects...",
        "Cloning objects complited",
        "Setting cameras...",
        "Setting cameras complited",
        "Setting lens flares...",
        "Setting lens flares comlited",
        "Setting ponds...",
        "Setting ponds complited",
        "Adding modifiers",
        "Adding modifiers complited",
        "Sound initialization...",
        "Sound initialization complited",
        "Setting perticle systems...",
        "Setting perticle systems comlited",
        "Deleting resources...",
        "Delete m_pLensFlares",
        "Delete m_pWaterParticles1",
        "Delete m_pWaterParticles2",
        "Delete m_pPond",
        "Delete m_pPond2",
        "Releasing DirectSound",
        "Delete m_pMainScene1",
        "Delete m_pMainScene2",
        "Deleting resources complited",
    };
    EXPECT_TRUE(ContainsInOrder(run.log, steps));
    EXPECT_EQ(run.log.back(), "Deleting resources complited");
    // The reflection target is sized by the desktop, which a window's device
    // does not change: it is made while the ponds are set up.
    const auto ponds = std::find(run.log.begin(), run.log.end(), "Setting ponds...");
    ASSERT_NE(ponds, run.log.end());
    ASSERT_GE(run.log.end() - ponds, 4);
    EXPECT_EQ(ponds[1].rfind(" Try to create EnvMap ", 0), 0u) << ponds[1];
    EXPECT_EQ(ponds[2].rfind(" EnvMap params: ", 0), 0u) << ponds[2];
    EXPECT_EQ(ponds[3], "Setting ponds complited");
    // The embedded content holds every object the show wires up.
    EXPECT_FALSE(HasLineStarting(run.log, "Scene object "));
    EXPECT_FALSE(HasLineStarting(run.log, "Material "));
    EXPECT_FALSE(HasLineStarting(run.log, "Error"));
}

struct Variant {
    const char* name;
    ShowSettings settings;
    const char* prefix;
    bool reflection;
};

class ShowVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(ShowVariant, EndsCleanlyWithAPicture) {
    const Variant& variant = GetParam();
    TestHome home;
    SaveShowSettings(variant.settings);
    const ShowRun run = RunShow(home, 12, variant.prefix);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ExpectAPicture(run);
    EXPECT_EQ(HasLineStarting(run.log, " Try to create EnvMap"), variant.reflection);
    EXPECT_EQ(run.log.back(), "Deleting resources complited");
}

// A hang-up or termination from outside ends the show as closing it does:
// shutdown runs and the tuning table is written back.  The signal comes
// during loading for a short delay, during the show for a long one.
TEST(ShowProgram, TerminationSignalsEndTheRunCleanlyWithTheWriteBack) {
    for (const char* signal : {"TERM", "HUP", "INT"}) {
        for (const char* delay : {"0.5", "3"}) {
            TestHome home;
            SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLoadExternalControlFileValue, "1");
            WriteWholeFile("values.txt", "CameraSpeed 0.5\n");
            const ProgramResult result =
                RunProgram(home, "--window 320x240 --fixed-step 40",
                           std::string("timeout --preserve-status -s ") + signal + " " + delay);
            const std::string where = std::string(signal) + " after " + delay + " s";
            EXPECT_EQ(result.exitCode, 0) << where << "\n" << result.output;
            const std::vector<std::string> log = LogLines(home);
            ASSERT_FALSE(log.empty()) << where;
            // A signal before the device exists skips the show altogether.
            if (HasLineStarting(log, "Loading scene...")) {
                EXPECT_EQ(log.back(), "Deleting resources complited") << where;
            }
            EXPECT_EQ(ReadWholeFile("values.txt").rfind("CameraSpeed 0.500000\n", 0), 0u) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ShowVariant,
    ::testing::Values(Variant{"RefractionOnly", {{"WaterType", 0}}, "", false},
                      Variant{"ReflectionOnly", {{"WaterType", 1}}, "", true},
                      Variant{"ReflectionAndRefraction", {{"WaterType", 2}}, "", true},
                      Variant{"NoLightmaps", {{"WaterType", 2}, {"EnableLightmaps", 0}}, "", true},
                      Variant{"NoSound", {{"WaterType", 1}, {"DisableSound", 1}}, "", true},
                      Variant{"ReducedCaps", {{"WaterType", 2}}, "env VELMORA_REDUCED_CAPS=1",
                              true}),
    [](const ::testing::TestParamInfo<Variant>& param) { return std::string(param.param.name); });

} // namespace
