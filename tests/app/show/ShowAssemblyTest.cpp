// Scene assembly against the embedded content on the OpenGL device: how the
// settings choose the water, which modifiers exist, the per-blade materials,
// and the objects released at shutdown.  Needs a display.
#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/Scene.h"
#include "tests/app/show/TestShow.h"
#include "tests/app/show/ShowSettings.h"
#include "tests/storage/TestHome.h"
#include "tests/support/RecordingDevice.h"
#include "WaveOutput.h"

#include <host/clock.h>
#include <host/display.h>
#include <host/stop_signals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

class ShowAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        setenv("VELMORA_DIALOG_ANSWER", "1", 1);
        // Whatever the show plays goes to a wave file that a test can read.
        soundtest::RouteOutputToFile();
        host::Clock::SetFixedStep(40);
    }
    void TearDown() override { host::Clock::SetReal(); }

    TestHome home_;
};

TEST_F(ShowAssemblyTest, TheWaterTypeChoosesThePondsImages) {
    struct Case {
        int32_t waterType;
        int32_t disableEnvironment;
        float refraction, reflection;
    };
    // 3 is no known type and means refraction only; a disabled environment
    // forces type 0 whatever was chosen.
    const Case cases[] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {2, 0, 1, 1}, {3, 0, 1, 0}, {2, 1, 1, 0}};
    for (const Case& c : cases) {
        SaveShowSettings({{"WaterType", c.waterType}, {"DisableEnvironment", c.disableEnvironment}});
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        EXPECT_EQ(show.Controls().Get("EnableRefraction"), c.refraction) << c.waterType;
        EXPECT_EQ(show.Controls().Get("EnableReflection"), c.reflection) << c.waterType;
        EXPECT_EQ(show.Controls().Get("EnableLightWater"), 0.0f);
        ASSERT_NE(show.MainPond(), nullptr);
        EXPECT_NE(show.LightPond(), nullptr);
        if (c.disableEnvironment != 0) {
            EXPECT_EQ(show.Settings().Get("WaterType").AsInt(), 0);
        }
        EXPECT_EQ(show.Run(), 0);
    }
}

TEST_F(ShowAssemblyTest, PlantAnimationOffLeavesOnlyTheFoamRidingTheWaves) {
    SaveShowSettings({{"EnablePlantAnimation", 1}});
    {
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        // Three waterfalls and 199 each of branches, bushes and grass tufts.
        EXPECT_EQ(show.PlantSwayCount(), 3u + 3u * 199u);
        EXPECT_EQ(show.FoamModifierCount(), 2u);
        EXPECT_EQ(show.Run(), 0);
    }
    SaveShowSettings({{"EnablePlantAnimation", 0}});
    TestShow show;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    EXPECT_EQ(show.PlantSwayCount(), 0u);
    EXPECT_EQ(show.FoamModifierCount(), 2u);
    EXPECT_EQ(show.Run(), 0);
}

TEST_F(ShowAssemblyTest, BladesGetMaterialsOfTheirOwnOnlyWithLightmaps) {
    for (int32_t lightmaps : {1, 0}) {
        SaveShowSettings({{"EnableLightmaps", lightmaps}});
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        ASSERT_NE(show.MainScene(), nullptr);
        EXPECT_EQ(show.MainScene()->FindMaterial("wood01_Lopatka07_1") != nullptr, lightmaps != 0);
        EXPECT_EQ(show.MainScene()->FindMaterial("wood01_Spitca2_08_1") != nullptr,
                  lightmaps != 0);
        EXPECT_EQ(show.Run(), 0);
    }
}

TEST_F(ShowAssemblyTest, SwitchedOffObjectsAreAbsentAndEverythingGoesAtShutdown) {
    SaveShowSettings({{"DisableSound", 1}});
    TestShow show;
    show.Controls().Get("EnableLensFlares") = 0.0f;
    show.Controls().Get("EnableWaterParticles2") = 0.0f;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    EXPECT_EQ(show.Flares(), nullptr);
    EXPECT_NE(show.WaterParticles(1), nullptr);
    EXPECT_EQ(show.WaterParticles(2), nullptr);
    EXPECT_EQ(show.Sounds().Slot(1)->HasBuffer(), false);
    ASSERT_NE(show.Director(), nullptr);
    EXPECT_EQ(show.Run(), 0);
    EXPECT_EQ(show.MainScene(), nullptr);
    EXPECT_EQ(show.BackgroundScene(), nullptr);
    EXPECT_EQ(show.MainPond(), nullptr);
    EXPECT_EQ(show.WaterParticles(1), nullptr);
}

TEST_F(ShowAssemblyTest, AFailedReflectionPassEndsTheRunAndTurnsTheEnvironmentOffForLater) {
    SaveShowSettings({{"WaterType", 2}, {"DisableEnvironment", 0}});
    testsupport::RecordingDirect3D d3d(testsupport::DeviceConfig::Full());
    TestShow show(&d3d);
    ASSERT_EQ(show.Create(nullptr), S_OK);
    auto* device = static_cast<testsupport::RecordingDevice*>(show.GetDevice());
    device->failAlways("SetRenderTarget");
    EXPECT_EQ(show.Run(), 0);
    EXPECT_EQ(show.GetPresentedFrames(), 0u);
    EXPECT_EQ(show.Settings().Get("DisableEnvironment").AsInt(), 1);
    Node saved;
    ASSERT_TRUE(saved.Load(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(saved.Get("DisableEnvironment").AsInt(), 1);
}

TEST_F(ShowAssemblyTest, ChangedTuningNumbersReachTheLiveObjects) {
    SaveShowSettings({{"WaterType", 2}, {"EnablePlantAnimation", 1}});
    TestShow show;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    ControlTable& params = show.Controls();
    const auto change = [&](const char* name, float value) {
        params.Get(name) = value;
        show.ApplyParameter(name);
    };
    Scene& scene = *show.MainScene();
    const auto material = [&](const char* name) {
        return dynamic_cast<Material*>(scene.FindMaterial(name));
    };

    change("Pena01AnimX", 0.75f);
    EXPECT_EQ(material("Pena 01")->Diffuse().TransformParameters().scrollU, 0.75f);
    change("CloudAlphaMapTransformY", -0.125f);
    EXPECT_EQ(material("cloud1")->Alpha().TransformParameters().scrollV, -0.125f);
    change("Waterlight01Alpha", 99.6f);
    EXPECT_EQ(material("Waterlight 01")->DiffuseAlpha().GetMapAlpha(), 99);

    change("WaterAmplitude2", 3.5f);
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 2u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[1].amplitude, 3.5f);
    // The third and fourth wave sets join once tuned; transforms 3 and 4 are
    // the light water's.
    change("WaterAmplitude4", 0.75f);
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 4u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[3].amplitude, 0.75f);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[2].amplitude,
              show.Controls().Get("WaterAmplitude3"));
    change("WaterAmplitude3", 1.25f);
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 4u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[2].amplitude, 1.25f);
    change("WaterTexCoordTransY4", 0.5f);
    EXPECT_EQ(show.LightPond()->TexCoordOffsets()[3], 0.5f);
    EXPECT_EQ(show.LightPond()->TexCoordOffsets()[0], show.Controls().Get("WaterTexCoordTransX3"));

    // Every tree modifier takes the new amplitude; the bushes keep theirs.
    const float bushAmplitude = show.Sway(3 + 199).Noise().GetSettings().amplitude[0];
    change("TreeNoiseAmplitudeX", 42.0f);
    EXPECT_EQ(show.Sway(3).Noise().GetSettings().amplitude[0], 42.0f);
    EXPECT_EQ(show.Sway(3 + 198).Noise().GetSettings().amplitude[0], 42.0f);
    EXPECT_EQ(show.Sway(3 + 199).Noise().GetSettings().amplitude[0], bushAmplitude);

    change("LensFlaresShowTime", 1234.0f);
    EXPECT_EQ(show.Flares()->SunElement().showTime, 1234u);

    // The boat stays where the file puts it; only its speed follows the table.
    EXPECT_FALSE(scene.FindObject("Boat_01")->Track().IsPlaying());
    change("BoatAnimSpeed", 0.5f);
    EXPECT_EQ(scene.FindObject("Boat_01")->Track().Speed(), 0.5f);
    EXPECT_FALSE(scene.FindObject("Boat_01")->Track().IsPlaying());

    change("CameraNo", 9.0f);
    EXPECT_EQ(scene.ActiveCamera(), scene.FindObject("Camera09"));
    EXPECT_EQ(show.BackgroundScene()->ActiveCamera(), scene.FindObject("Camera09"));

    // A chosen camera plays the chosen frames once, then rests.
    SceneObject* flight = scene.FindObject("Camera01");
    change("CameraAnimStart", 0.0f);
    change("CameraAnimEnd", 40.0f);
    change("CameraNo", 1.0f);
    ASSERT_EQ(scene.ActiveCamera(), flight);
    EXPECT_TRUE(flight->Track().IsPlaying());
    EXPECT_EQ(flight->Track().Loops(), 1);
    change("CameraAnim", 100.0f);
    EXPECT_EQ(flight->Track().Loops(), 1);
    EXPECT_EQ(show.Run(), 0);
}

TEST_F(ShowAssemblyTest, TheThreeLoopsPlayAtTheirDummiesFromTheFirstFrame) {
    SaveShowSettings({{"DisableSound", 0}, {"MasterVolume", 0}});
    TestShow show;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    // Both falls and the nature sound; slots 3 and 4 stay empty.
    for (int slot = 1; slot <= AmbientSounds::kSlotCount; ++slot) {
        EXPECT_EQ(show.Sounds().Slot(slot)->HasBuffer(), slot == 1 || slot == 2 || slot == 5)
            << slot;
    }
    EXPECT_EQ(show.Run(), 0);
    const soundtest::Recording recording = soundtest::ReadRecording();
    const size_t onset = soundtest::Onset(recording);
    ASSERT_LT(onset, recording.size()) << "the loops start with the first frame";
    EXPECT_GT(soundtest::Rms(recording.left, onset, recording.size()), 0.001);
    EXPECT_GT(soundtest::Rms(recording.right, onset, recording.size()), 0.001);
}

// SIGTERM, SIGINT and SIGHUP while the scene loads: assembly stops after the
// step it was in, the frame loop closes the show before its first frame, and
// shutdown releases what was made.
TEST_F(ShowAssemblyTest, ATerminationSignalDuringLoadingEndsTheRunBeforeAnyFrame) {
    host::InstallStopSignals();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TestShow show(nullptr, 640, 480, 50);
        std::raise(signal);
        ASSERT_EQ(show.Create(nullptr), S_OK) << signal;
        EXPECT_EQ(show.Run(), 0);
        host::ClearStopRequest();
        EXPECT_EQ(show.GetPresentedFrames(), 0u) << signal;
        const std::vector<std::string> lines = show.log.Lines();
        const auto logged = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(logged("Loading stopped: the program was asked to end")) << signal;
        EXPECT_FALSE(logged("Setting ponds...")) << signal;
        EXPECT_TRUE(logged("Deleting resources complited")) << signal;
        EXPECT_EQ(show.MainScene(), nullptr);
    }
}

} // namespace
