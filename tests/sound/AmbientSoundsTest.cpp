// The show's sounds from start-up to shutdown, heard through the wave output.
#include "sound/AmbientSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

#include "LogLines.h"
#include "SoundSession.h"
#include "sound/SoundSystem.h"
#include "storage/ControlTable.h"
#include "storage/Node.h"

using namespace soundtest;

namespace {

// Answers node lookups from the map, returning false for a missing name, and counts the calls that
// apply the camera.
class StubScene : public SoundScene {
public:
    std::map<std::string, D3DVECTOR> nodes;
    int cameraApplied = 0;

    bool FindNodePosition(const char* name, D3DVECTOR* position) override {
        const auto it = nodes.find(name);
        if (it == nodes.end()) {
            return false;
        }
        *position = it->second;
        return true;
    }
    void ApplyCameraTransforms() override { ++cameraApplied; }
};

// Value-initialised first, so every off-diagonal entry is 0 and only the four diagonal entries
// need setting.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A camera at the origin of the z-up scene looking along +x: its right is -y.
// The view matrix maps world axes to view axes (x right, y up, z ahead); the
// projection scales them as a perspective projection does.
struct Camera {
    // The camera sits at the world origin, so the world matrix leaves positions unchanged.
    D3DMATRIX world = Identity();
    D3DMATRIX view{};
    D3DMATRIX projection{};
    Camera() {
        view._21 = -1.0f; // world -y is view +x
        view._32 = 1.0f;  // world +z is view +y
        view._13 = 1.0f;  // world +x is view +z
        view._44 = 1.0f;
        projection._11 = 1.5f;
        projection._22 = 2.0f;
        projection._33 = 1.001f;
        projection._34 = 1.0f;
        projection._43 = -1.0f;
    }
};

// Each test starts from full master volume, sound enabled, two meter dummies and three sound
// dummies with fixed distances. A test changes settings or params before it calls Setup or Run.
class AmbientSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Output goes to a file that ReadRecording later decodes; the fixture and Run depend on
        // it.
        RouteOutputToFile();
        settings.Get("DisableSound") = Value(int32_t{0});
        // The volume is in hundredths of a decibel, so 0 is full volume.
        settings.Get("MasterVolume") = Value(int32_t{0});
        // The meter dummies are 2 units apart, and Setup then logs a distance factor of 0.5.
        scene.nodes["Dummy_meter01"] = {0, 0, 0};
        scene.nodes["Dummy_meter02"] = {0, 2, 0};
        // The first waterfall to the camera's right; the others far beyond
        // their maximum distance, so silent.
        scene.nodes["Dummy_sound02"] = {0, -10, 0};
        scene.nodes["Dummy_sound01"] = {1000, 0, 0};
        scene.nodes["Dummy_sound05"] = {0, 1000, 0};
        // Per the retuning test, the Waterfall01 limits govern the sound 10 units to the right; at
        // 10 units it lies inside its 5 to 100 range and is audible. The sounds 1000 units away
        // lie beyond their 20-unit maximum.
        params.Get("Waterfall01SoundMinDist") = 5;
        params.Get("Waterfall01SoundMaxDist") = 100;
        params.Get("Waterfall02SoundMinDist") = 5;
        params.Get("Waterfall02SoundMaxDist") = 20;
        params.Get("NatureSoundMinDist") = 5;
        params.Get("NatureSoundMaxDist") = 20;
    }

    // Set-up, one frame, a short play and shutdown.
    Recording Run() {
        AmbientSounds sounds;
        sounds.Setup(kWindow, settings, params, scene);
        sounds.UpdateFrame(camera.world, camera.view, camera.projection);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sounds.Shutdown();
        return ReadRecording();
    }

    static inline const HWND kWindow = reinterpret_cast<HWND>(1);
    Node settings;
    ControlTable params;
    StubScene scene;
    Camera camera;
};

// Setup alone logs the factor, applies the camera once and loads slots 1, 2 and 5. Those are the
// slots whose nodes the fixture provides.
TEST_F(AmbientSoundsTest, SetupCalibratesLoadsTheSoundsAndLogsTheFactor) {
    const size_t mark = LogMark();
    AmbientSounds sounds;
    sounds.Setup(kWindow, settings, params, scene);
    EXPECT_EQ(LogLinesSince(mark), std::vector<std::string>{"Distance Factor: 0.500000"});
    EXPECT_EQ(scene.cameraApplied, 1);
    for (int slot = 1; slot <= AmbientSounds::kSlotCount; ++slot) {
        EXPECT_EQ(sounds.Slot(slot)->HasBuffer(), slot == 1 || slot == 2 || slot == 5) << slot;
    }
    // The calibration outlives the per-frame listener update.
    sounds.UpdateFrame(camera.world, camera.view, camera.projection);
    ASSERT_NE(g_pDSListener, nullptr);
    float factor = 0.0f;
    EXPECT_EQ(g_pDSListener->GetDistanceFactor(&factor), DS_OK);
    // Exact comparison: with meters 2 units apart the factor is exactly 0.5.
    EXPECT_EQ(factor, 0.5f);
    D3DVECTOR front{};
    D3DVECTOR top{};
    EXPECT_EQ(g_pDSListener->GetOrientation(&front, &top), DS_OK);
    EXPECT_FLOAT_EQ(front.x, -1.0f);
    EXPECT_FLOAT_EQ(top.z, 1.0f);
    sounds.Shutdown();
    // Shutdown also clears the global device pointer, which later tests rely on starting null.
    EXPECT_EQ(g_pDS, nullptr);
}

TEST_F(AmbientSoundsTest, ASoundToTheCamerasRightIsHeardOnTheRight) {
    const Recording recording = Run();
    // Onset skips the silent lead-in; if it reaches the end, nothing played.
    const size_t begin = Onset(recording);
    ASSERT_LT(begin, recording.size()) << "the loops start on the first frame";
    const double left = Rms(recording.left, begin, recording.size());
    const double right = Rms(recording.right, begin, recording.size());
    // The right channel must be more than 10 dB above the left. Clamping the left channel at 1e-9
    // keeps a silent left channel from dividing by zero.
    EXPECT_GT(Decibels(right / std::max(left, 1e-9)), 10.0)
        << "left " << left << " right " << right;
}

// A value of -600 is -6 dB, an amplitude ratio of about 10^(-6/20) = 0.50. Two full runs are
// compared with 0.5 dB of slack.
TEST_F(AmbientSoundsTest, MasterVolumeIsInHundredthsOfADecibel) {
    const double full = SteadyRms(Run());
    ASSERT_GT(full, 0.01);
    settings.Get("MasterVolume") = Value(int32_t{-600});
    EXPECT_NEAR(Decibels(SteadyRms(Run()) / full), -6.0, 0.5);
}

// Each missing node gives one error line. Dropping Dummy_sound01 unloads only slot 2, and the
// meter pair's failure leaves slots 1 and 5 loaded.
TEST_F(AmbientSoundsTest, MissingNodesAreLoggedAndTheOtherSoundsStillLoad) {
    scene.nodes.erase("Dummy_meter02");
    scene.nodes.erase("Dummy_sound01");
    const size_t mark = LogMark();
    AmbientSounds sounds;
    sounds.Setup(kWindow, settings, params, scene);
    const std::vector<std::string> expected = {"Error in .\\Velmora 3D, line 2111",
                                               "Error in .\\Velmora 3D, line 2158"};
    EXPECT_EQ(LogLinesSince(mark), expected);
    EXPECT_TRUE(sounds.Slot(1)->HasBuffer());
    EXPECT_FALSE(sounds.Slot(2)->HasBuffer());
    EXPECT_TRUE(sounds.Slot(5)->HasBuffer());
    sounds.Shutdown();

    // Coinciding meter dummies give no usable factor.
    scene.nodes["Dummy_meter02"] = scene.nodes["Dummy_meter01"];
    const size_t again = LogMark();
    AmbientSounds coinciding;
    coinciding.Setup(kWindow, settings, params, scene);
    EXPECT_EQ(LogLinesSince(again).front(), "Error in .\\Velmora 3D, line 2111");
    coinciding.Shutdown();
}

// With sound disabled, neither Setup nor a later frame creates a device or listener, touches the
// camera or writes to the log.
TEST_F(AmbientSoundsTest, DisabledSoundCreatesNothingAndLogsNothing) {
    settings.Get("DisableSound") = Value(int32_t{1});
    const size_t mark = LogMark();
    AmbientSounds sounds;
    sounds.Setup(kWindow, settings, params, scene);
    EXPECT_EQ(g_pDS, nullptr);
    EXPECT_TRUE(LogLinesSince(mark).empty());
    EXPECT_EQ(scene.cameraApplied, 0);
    sounds.UpdateFrame(camera.world, camera.view, camera.projection);
    // A frame neither makes the sound system nor moves a listener.
    EXPECT_EQ(g_pDS, nullptr);
    EXPECT_EQ(g_pDSListener, nullptr);
    EXPECT_EQ(scene.cameraApplied, 0);
    for (int slot = 1; slot <= AmbientSounds::kSlotCount; ++slot) {
        // A slot may not exist at all or may exist without a buffer; either passes.
        EXPECT_TRUE(sounds.Slot(slot) == nullptr || !sounds.Slot(slot)->HasBuffer()) << slot;
    }
    EXPECT_TRUE(LogLinesSince(mark).empty());
}

// Shutdown logs a header, then three lines per slot in slot order, then the listener and the
// device, in that order.
TEST_F(AmbientSoundsTest, ShutdownStopsAndReleasesEverySlotThenTheSoundSystem) {
    AmbientSounds sounds;
    sounds.Setup(kWindow, settings, params, scene);
    sounds.UpdateFrame(camera.world, camera.view, camera.projection);
    const size_t mark = LogMark();
    sounds.Shutdown();
    std::vector<std::string> expected = {"Releasing DirectSound"};
    // The loop only counts slots; each slot adds the same three lines.
    for (int slot = 0; slot < AmbientSounds::kSlotCount; ++slot) {
        expected.insert(expected.end(),
                        {" Delete m_pSoundRead", " Release m_pDS3DBuffer", " Release m_pDSBuffer"});
    }
    expected.insert(expected.end(), {" Release g_pDSListener", " Release g_pDS"});
    EXPECT_EQ(LogLinesSince(mark), expected);
    // After Shutdown the slot objects are gone, not just emptied.
    EXPECT_EQ(sounds.Slot(1), nullptr);
    EXPECT_EQ(g_pDS, nullptr);
    EXPECT_EQ(g_pDSListener, nullptr);

    // Again: the slots are gone, the sound system's lines are still written.
    const size_t again = LogMark();
    // A second Shutdown writes no slot lines but still logs the header and the two release lines.
    sounds.Shutdown();
    const std::vector<std::string> second = {"Releasing DirectSound", " Release g_pDSListener",
                                             " Release g_pDS"};
    EXPECT_EQ(LogLinesSince(again), second);
}

} // namespace

// ApplyDistances changes sounds that are already loaded. The right-hand waterfall falls silent
// beyond its new 1-unit maximum, and the sound straight ahead becomes audible.
TEST_F(AmbientSoundsTest, RetunedDistancesReachTheLoadedSounds) {
    AmbientSounds sounds;
    sounds.Setup(kWindow, settings, params, scene);
    // The waterfall on the right goes beyond its new maximum distance; the one
    // 1000 units ahead comes within reach.
    params.Get("Waterfall01SoundMaxDist") = 1;
    params.Get("Waterfall02SoundMinDist") = 800;
    params.Get("Waterfall02SoundMaxDist") = 5000;
    // Called after Setup, so it acts on buffers that already exist.
    sounds.ApplyDistances(params);
    sounds.UpdateFrame(camera.world, camera.view, camera.projection);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sounds.Shutdown();
    const Recording recording = ReadRecording();
    const size_t begin = Onset(recording);
    ASSERT_LT(begin, recording.size()) << "the sound ahead is heard";
    const double left = Rms(recording.left, begin, recording.size());
    const double right = Rms(recording.right, begin, recording.size());
    // Left and right within 3 dB of each other: the sound is heard ahead, not to one side.
    EXPECT_LT(std::abs(Decibels(right / std::max(left, 1e-9))), 3.0)
        << "ahead, not on the right: left " << left << " right " << right;
}
