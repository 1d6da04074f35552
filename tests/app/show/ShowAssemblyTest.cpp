// Scene assembly against the embedded content on the OpenGL device: how the
// settings choose the water, which modifiers exist, the per-blade materials,
// and the objects released at shutdown.  Needs a display.
#include "Engine/Effects/LensFlares.h"
#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneCamera.h"
#include "Engine/GeomEngine/TextureSettings.h"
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
#include <cmath>
#include <csignal>
#include <cstdlib>

namespace {

// Each test gets a display, a fixed clock step of 40 and sound written to a wave file, all set
// before any TestShow is made; TearDown restores the real clock so later tests do not inherit the
// fixed step.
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
        // Each case saves its settings before a new show is made, so Create assembles from them.
        SaveShowSettings({{"WaterType", c.waterType}, {"DisableEnvironment", c.disableEnvironment}});
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        EXPECT_EQ(show.Controls().Get("EnableRefraction"), c.refraction) << c.waterType;
        EXPECT_EQ(show.Controls().Get("EnableReflection"), c.reflection) << c.waterType;
        // The light water's image stays off in every case, though its pond is still built.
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
    // With animation off no sway modifier exists, but the two foam modifiers remain.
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
        // Per-blade materials exist only with lightmaps on; with them off both lookups find
        // nothing.
        EXPECT_EQ(show.MainScene()->FindMaterial("wood01_Lopatka07_1") != nullptr, lightmaps != 0);
        EXPECT_EQ(show.MainScene()->FindMaterial("wood01_Spitca2_08_1") != nullptr,
                  lightmaps != 0);
        EXPECT_EQ(show.Run(), 0);
    }
}

TEST_F(ShowAssemblyTest, SwitchedOffObjectsAreAbsentAndEverythingGoesAtShutdown) {
    SaveShowSettings({{"DisableSound", 1}});
    TestShow show;
    // The controls are set before Create, so assembly leaves out the flares and the second
    // particle system.
    show.Controls().Get("EnableLensFlares") = 0.0f;
    show.Controls().Get("EnableWaterParticles2") = 0.0f;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    EXPECT_EQ(show.Flares(), nullptr);
    EXPECT_NE(show.WaterParticles(1), nullptr);
    EXPECT_EQ(show.WaterParticles(2), nullptr);
    // With sound disabled, slot 1 gets no buffer.
    EXPECT_EQ(show.Sounds().Slot(1)->HasBuffer(), false);
    ASSERT_NE(show.Director(), nullptr);
    EXPECT_EQ(show.Run(), 0);
    // After Run the scenes, pond and particles are all released and their pointers cleared.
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
    // Every SetRenderTarget fails from here on, so the reflection pass of water type 2 fails
    // before any frame is presented.
    device->failAlways("SetRenderTarget");
    EXPECT_EQ(show.Run(), 0);
    EXPECT_EQ(show.GetPresentedFrames(), 0u);
    // The environment is switched off in the live settings and in the stored key alike, so a later
    // run starts without it.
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
    // Writes the control, then applies that one name to the live objects, as a tuning change
    // during the show does.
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
    // 99.6 becomes 99: the alpha is truncated, not rounded.
    EXPECT_EQ(material("Waterlight 01")->DiffuseAlpha().GetMapAlpha(), 99);

    change("WaterAmplitude2", 3.5f);
    // Only two wave sets exist before the third or fourth is tuned.
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 2u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[1].amplitude, 3.5f);
    // The third and fourth wave sets join once tuned; transforms 3 and 4 are
    // the light water's.
    change("WaterAmplitude4", 0.75f);
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 4u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[3].amplitude, 0.75f);
    // The third set joins with the amplitude already in its control, not with a value of its own.
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[2].amplitude,
              show.Controls().Get("WaterAmplitude3"));
    change("WaterAmplitude3", 1.25f);
    ASSERT_EQ(show.MainPond()->Simulation().Waves().size(), 4u);
    EXPECT_EQ(show.MainPond()->Simulation().Waves()[2].amplitude, 1.25f);
    change("WaterTexCoordTransY4", 0.5f);
    EXPECT_EQ(show.LightPond()->TexCoordOffsets()[3], 0.5f);
    // Offset 3 holds WaterTexCoordTransY4 and offset 0 holds WaterTexCoordTransX3.
    EXPECT_EQ(show.LightPond()->TexCoordOffsets()[0], show.Controls().Get("WaterTexCoordTransX3"));

    // Every tree modifier takes the new amplitude; the bushes keep theirs.
    const float bushAmplitude = show.Sway(3 + 199).Noise().GetSettings().amplitude[0];
    change("TreeNoiseAmplitudeX", 42.0f);
    EXPECT_EQ(show.Sway(3).Noise().GetSettings().amplitude[0], 42.0f);
    EXPECT_EQ(show.Sway(3 + 198).Noise().GetSettings().amplitude[0], 42.0f);
    EXPECT_EQ(show.Sway(3 + 199).Noise().GetSettings().amplitude[0], bushAmplitude);

    change("LensFlaresShowTime", 1234.0f);
    // 1234.0 is stored as the whole number 1234.
    EXPECT_EQ(show.Flares()->SunElement().showTime, 1234u);

    // The boat stays where the file puts it: nothing starts its track, and
    // its speed changes only a track that plays.
    EXPECT_FALSE(scene.FindObject("Boat_01")->Track().IsPlaying());
    change("BoatAnimSpeed", 0.5f);
    EXPECT_FALSE(scene.FindObject("Boat_01")->Track().IsPlaying());

    change("CameraNo", 9.0f);
    // Camera number 9 selects Camera09 for the background scene as well, so both draw from one
    // viewpoint.
    EXPECT_EQ(scene.ActiveCamera(), scene.FindObject("Camera09"));
    EXPECT_EQ(show.BackgroundScene()->ActiveCamera(), scene.FindObject("Camera09"));

    // A chosen camera plays the chosen frames once, then rests.
    SceneObject* flight = scene.FindObject("Camera01");
    // Start and end are set before the camera is chosen, so choosing it picks up the 0 to 40
    // range.
    change("CameraAnimStart", 0.0f);
    change("CameraAnimEnd", 40.0f);
    change("CameraNo", 1.0f);
    ASSERT_EQ(scene.ActiveCamera(), flight);
    EXPECT_TRUE(flight->Track().IsPlaying());
    EXPECT_EQ(flight->Track().Loops(), 1);
    change("CameraAnim", 100.0f);
    // Changing CameraAnim afterwards leaves the single play in place.
    EXPECT_EQ(flight->Track().Loops(), 1);
    EXPECT_EQ(show.Run(), 0);
}

TEST_F(ShowAssemblyTest, TheThreeLoopsPlayAtTheirDummiesFromTheFirstFrame) {
    SaveShowSettings({{"DisableSound", 0}, {"MasterVolume", 0}});
    {
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        // Both falls and the nature sound; slots 3 and 4 stay empty.
        for (int slot = 1; slot <= AmbientSounds::kSlotCount; ++slot) {
            EXPECT_EQ(show.Sounds().Slot(slot)->HasBuffer(), slot == 1 || slot == 2 || slot == 5)
                << slot;
        }
        EXPECT_EQ(show.Run(), 0);
        const soundtest::Recording recording = soundtest::ReadRecording();
        // An onset before the recording's end means the loops were heard.
        ASSERT_LT(soundtest::Onset(recording), recording.size())
            << "the loops start with the first frame";
    }

    // Each loop alone: it is heard, and from the side of the first camera on
    // which its dummy lies.
    struct Loop {
        int slot;
        const char* dummy;
    };
    for (const Loop loop : {Loop{1, "Dummy_sound02"}, Loop{2, "Dummy_sound01"},
                            Loop{5, "Dummy_sound05"}}) {
        TestShow show;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        for (int other : {1, 2, 5}) {
            if (other != loop.slot) {
                // DSBVOLUME_MIN silences the other two slots, so the recording holds this loop
                // alone.
                show.Sounds().Slot(other)->SetVolume(DSBVOLUME_MIN);
            }
        }
        const SceneCamera* camera = show.MainScene()->ActiveCamera();
        ASSERT_NE(camera, nullptr);
        const D3DVECTOR at = show.MainScene()->FindObject(loop.dummy)->WorldPosition();
        D3DXVECTOR3 seen;
        const D3DXVECTOR3 world(at.x, at.y, at.z);
        // Moves the dummy's world position into the camera's view space, where x runs left to
        // right and z forward.
        D3DXVec3TransformCoord(&seen, &world, &camera->View());
        // Left (-1) to right (+1) as the camera sees it.
        const float side = seen.x / std::sqrt(seen.x * seen.x + seen.z * seen.z);
        EXPECT_EQ(show.Run(), 0);

        const soundtest::Recording recording = soundtest::ReadRecording();
        const size_t onset = soundtest::Onset(recording, 0.001f);
        ASSERT_LT(onset, recording.size()) << loop.dummy << " is not heard";
        const double left = soundtest::Rms(recording.left, onset, recording.size());
        const double right = soundtest::Rms(recording.right, onset, recording.size());
        // Right RMS 0.3 and left 0.1 give (0.3 − 0.1) / 0.4 = 0.5.
        const double balance = (right - left) / (right + left);
        // The stereo balance follows the direction (within the pan law's
        // curve): far right is +1, straight ahead 0.
        EXPECT_NEAR(balance, side, 0.3) << loop.dummy;
    }
}

// The start-up steps that wire settings and tuning numbers into texture
// loading, the texture animations, the sky, the flares, the visibility of the
// specially drawn nodes and the overlay font, on the recording device.
TEST_F(ShowAssemblyTest, AssemblyStepsTakeTheirSettingsAndTuningNumbers) {
    for (int32_t quality : {0, 1, 2}) {
        // ShowFPS takes the quality value too and is checked against ShowFps at the end.
        SaveShowSettings({{"TextureQuality", quality}, {"ShowFPS", quality}});
        testsupport::RecordingDirect3D d3d(testsupport::DeviceConfig::Full());
        TestShow show(&d3d);
        ControlTable& params = show.Controls();
        // Set before Create so assembly reads them.
        params.Get("ColorKeyRange32") = 7.0f;
        params.Get("ColorKeyRange16") = 3.0f;
        params.Get("Pena02AnimY") = -0.375f;
        params.Get("Waterlight02Alpha") = 77.9f;
        params.Get("LensFlaresHideTime") = 321.7f;
        ASSERT_EQ(show.Create(nullptr), S_OK);

        // Colour key from the 32-bit row (the back buffer is 32-bit).
        ASSERT_NE(show.GetDevice(), nullptr);
        D3DSURFACE_DESC backBuffer{};
        static_cast<testsupport::RecordingDevice*>(show.GetDevice())->backBuffer()->GetDesc(
            &backBuffer);
        ASSERT_EQ(backBuffer.Format, D3DFMT_X8R8G8B8);
        // 7 from the 32-bit row, not 3 from the 16-bit one.
        EXPECT_EQ(TextureSettings::ColorKeyThreshold, 7.0f);
        // Quality 0 halves twice, 1 once, 2 not at all; only 2 filters.
        UINT width = 256, height = 64;
        ASSERT_TRUE(TextureSettings::ImageSizeHook);
        TextureSettings::ImageSizeHook("any.jpg", width, height);
        // For 256 by 64, quality 0 gives 64 by 16, quality 1 gives 128 by 32, and quality 2 keeps
        // 256 by 64.
        EXPECT_EQ(width, 256u >> (2 - quality)) << quality;
        EXPECT_EQ(height, 64u >> (2 - quality)) << quality;
        EXPECT_EQ(TextureSettings::TextureFilter,
                  DWORD(quality == 2 ? D3DX_FILTER_TRIANGLE : D3DX_FILTER_POINT));

        Scene& scene = *show.MainScene();
        const auto material = [&](const char* name) {
            return dynamic_cast<Material*>(scene.FindMaterial(name));
        };
        // -0.375 reaches the foam's V scroll while its U scale stays 1.
        EXPECT_EQ(material("Pena 02")->Diffuse().TransformParameters().scrollV, -0.375f);
        EXPECT_EQ(material("Pena 02")->Diffuse().TransformParameters().scaleU, 1.0f);
        EXPECT_EQ(material("Waterfall01")->DiffuseAlpha().TransformParameters().scrollU,
                  params.Get("Waterfall01DiffuseAlphaMapTransformX"));
        // 77.9 becomes 77, truncated as in the live change.
        EXPECT_EQ(material("Waterlight 02")->DiffuseAlpha().GetMapAlpha(), 77);

        const auto geometry = [&](const char* name) {
            return static_cast<GeomObject*>(scene.FindObject(name));
        };
        // The sky does not write depth; the water does.
        EXPECT_EQ(geometry("sky")->ZWrite(), DWORD(FALSE));
        EXPECT_EQ(geometry("Water01")->ZWrite(), DWORD(TRUE));
        // These specially drawn nodes start hidden, while Waterfall0 stays visible.
        for (const char* hidden : {"Waterfall04", "Sun01", "Pena01", "Pena02", "Water01"}) {
            EXPECT_FALSE(geometry(hidden)->IsVisible()) << hidden;
        }
        EXPECT_TRUE(geometry("Waterfall0")->IsVisible());

        ASSERT_NE(show.Flares(), nullptr);
        const float factors[] = {20, 15, 30, 10, 60, 40, 17};
        const float positions[] = {0.2885f, 0.3885f, 0.4535f, 0.545f, 0.72f, 0.85f, 1.0f};
        ASSERT_EQ(show.Flares()->Flares().size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(show.Flares()->Flares()[i]->axisPosition, positions[i]) << i;
            // At a scale of 1.0 the first flare's side is floor(6 × 20) = 120; the tolerance
            // allows one pixel of rounding.
            EXPECT_NEAR(show.Flares()->Flares()[i]->sprite.side,
                        std::floor(show.GetScaleY() * 6.0f * factors[i]), 1.0f)
                << i;
        }
        EXPECT_EQ(show.Flares()->SunElement().rotationFactor, 0.1f);
        // 321.7 is stored as 321.
        EXPECT_EQ(show.Flares()->SunElement().hideTime, 321u);

        // Bold Tahoma, 20 design pixels high.
        ASSERT_NE(show.ShowFont(), nullptr);
        LOGFONTA font{};
        ASSERT_EQ(show.ShowFont()->GetLogFont(&font), S_OK);
        // A scale of 1.0 gives a height of 20.
        EXPECT_EQ(font.lfHeight, LONG(show.GetScaleY() * 20.0f));
        EXPECT_EQ(font.lfWeight, LONG(FW_BOLD));
        EXPECT_STREQ(font.lfFaceName, "Tahoma");
        EXPECT_EQ(show.ShowFps(), quality);
        EXPECT_EQ(show.Run(), 0);
    }
}

// Scene textures carry a full mip chain sampled trilinearly on the stages
// the materials use; VELMORA_NO_MIPMAPS=1 brings back single-level textures
// sampled without one.
TEST_F(ShowAssemblyTest, SceneTexturesAreMipMappedUnlessSwitchedOff) {
    SaveShowSettings({});
    for (bool off : {false, true}) {
        SCOPED_TRACE(off);
        if (off) {
            // Set before the show is created, since its textures are made during Create.
            setenv("VELMORA_NO_MIPMAPS", "1", 1);
        }
        testsupport::RecordingDirect3D d3d(testsupport::DeviceConfig::Full());
        TestShow show(&d3d);
        ASSERT_EQ(show.Create(nullptr), S_OK);
        for (DWORD stage = 0; stage < 2; ++stage) {
            DWORD filter = 0;
            ASSERT_EQ(show.GetDevice()->GetTextureStageState(stage, D3DTSS_MIPFILTER, &filter),
                      D3D_OK);
            EXPECT_EQ(filter, DWORD(off ? D3DTEXF_NONE : D3DTEXF_LINEAR)) << stage;
        }
        Scene& scene = *show.MainScene();
        const auto material = [&](const char* name) {
            return dynamic_cast<Material*>(scene.FindMaterial(name));
        };
        ASSERT_NE(material("Pena 02"), nullptr);
        ASSERT_NE(material("Waterfall01"), nullptr);
        IDirect3DTexture8* foam = material("Pena 02")->Diffuse().FirstImage();
        IDirect3DTexture8* fall = material("Waterfall01")->DiffuseAlpha().FirstImage();
        ASSERT_NE(foam, nullptr);
        ASSERT_NE(fall, nullptr);
        D3DSURFACE_DESC desc{};
        foam->GetLevelDesc(0, &desc);
        UINT full = 1;
        // Counts the halvings of the larger side: 256 gives 256, 128 … 1, nine levels.
        for (UINT side = std::max(desc.Width, desc.Height); side > 1; side /= 2) {
            ++full;
        }
        EXPECT_EQ(foam->GetLevelCount(), off ? 1u : full);
        // For the waterfall only more than one level is checked, not the full count.
        EXPECT_EQ(fall->GetLevelCount() > 1, !off);
        EXPECT_EQ(show.Run(), 0);
    }
    unsetenv("VELMORA_NO_MIPMAPS");
}

// SIGTERM, SIGINT and SIGHUP while the scene loads: assembly stops after the
// step it was in, the frame loop closes the show before its first frame, and
// shutdown releases what was made.
TEST_F(ShowAssemblyTest, ATerminationSignalDuringLoadingEndsTheRunBeforeAnyFrame) {
    // With the stop handlers installed, the raise below leaves a stop request instead of ending
    // the test process.
    host::InstallStopSignals();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TestShow show(nullptr, 640, 480, 50);
        // Raised before Create, so the request is already pending when assembly begins.
        std::raise(signal);
        ASSERT_EQ(show.Create(nullptr), S_OK) << signal;
        EXPECT_EQ(show.Run(), 0);
        // Cleared before the next signal, so each round starts with no request pending.
        host::ClearStopRequest();
        EXPECT_EQ(show.GetPresentedFrames(), 0u) << signal;
        const std::vector<std::string> lines = show.log.Lines();
        const auto logged = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(logged("Loading stopped: the program was asked to end")) << signal;
        // The missing ponds step shows that assembly stopped early.
        EXPECT_FALSE(logged("Setting ponds...")) << signal;
        EXPECT_TRUE(logged("Deleting resources complited")) << signal;
        EXPECT_EQ(show.MainScene(), nullptr);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Default handling returns, so later tests are not left with the stop handlers.
        std::signal(signal, SIG_DFL);
    }
}

} // namespace
