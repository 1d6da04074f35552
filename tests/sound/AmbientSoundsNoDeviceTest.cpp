// Without an audio device the show goes on silently, and later runs start
// without sound.
#include "sound/AmbientSounds.h"

#include <gtest/gtest.h>

#include "LogLines.h"
#include "WaveOutput.h"
#include "sound/SoundSystem.h"
#include "storage/ControlTable.h"
#include "storage/Node.h"

namespace {

// A scene with no nodes and a camera step that does nothing, so the no-device path runs without
// any scene behind it.
class NoScene : public SoundScene {
public:
    bool FindNodePosition(const char*, D3DVECTOR*) override { return false; }
    void ApplyCameraTransforms() override {}
};

// With no output device, Setup logs exactly one warning and writes 1 back into DisableSound, so a
// later run starts silent. It also leaves the device pointer null and loads no slot.
TEST(AmbientSoundsNoDeviceTest, AFailedStartIsLoggedAndSwitchesSoundOff) {
    soundtest::RouteOutputNowhere();
    Node settings;
    settings.Get("DisableSound") = Value(int32_t{0});
    ControlTable params;
    NoScene scene;
    // The mark is taken before Setup, so only Setup's lines are compared.
    const size_t mark = soundtest::LogMark();
    AmbientSounds sounds;
    sounds.Setup(reinterpret_cast<HWND>(1), settings, params, scene);
    EXPECT_EQ(soundtest::LogLinesSince(mark),
              std::vector<std::string>{"Warning: DirectSound init failed!"});
    EXPECT_EQ(settings.Get("DisableSound").AsInt(), 1);
    EXPECT_EQ(g_pDS, nullptr);
    EXPECT_FALSE(sounds.Slot(1)->HasBuffer());
    sounds.Shutdown();
}

} // namespace
