// The generated main scene against the wheel: every node and material the
// wheel reaches is there, and at any moment each blade shows the light-map
// frame baked for the angle it has turned to.
#include "app/wheel/WheelAnimation.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "Engine/GeomEngine/TextureFormats.h"
#include "Engine/GeomEngine/TextureSettings.h"
#include "storage/ControlTable.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

TEST(WheelContent, EachBladeShowsTheFrameBakedForItsAngle) {
    ResetAdapterDisplayFormat();
    TextureSettings::LightmapSwitch = true;
    TextureSettings::CurrentTime = 0.0f;
    testsupport::RecordingDevice device;
    Scene scene(&device);
    auto file = std::make_unique<SceneFile>();
    ASSERT_TRUE(file->OpenFile(VELMORA_CONTENT_DIR "/velmora1.sss")) << file->LastError();
    ASSERT_TRUE(scene.Load(std::move(file)));
    ControlTable params;
    ASSERT_TRUE(params.LoadFile(VELMORA_CONTROL_FILE));

    LogCapture log;
    WheelAnimation wheel(scene, params);
    wheel.CloneWheelMaterials();
    const float start = 10.0f;
    for (float t : {start, start + 1.3f, start + 2.9f}) {
        TextureSettings::CurrentTime = t;
        wheel.UpdateFrame(t);
    }
    for (const std::string& line : log.lines())
        EXPECT_NE(line.rfind("Water wheel:", 0), 0u) << line;

    // Blade k stands k/16 of a revolution on from blade 1, whose frames are
    // baked at 1/121 revolution apart.  The frame rate is a whole number, so
    // the frames fall slightly behind the geometry over a revolution.
    const float turned = (TextureSettings::CurrentTime - start) / wheel.Period();
    for (int k = 0; k < 16; ++k) {
        const LightMap& light = wheel.Materials().Blade(k)->Light();
        ASSERT_EQ(light.FrameCount(), 121u) << "blade " << k;
        const float wanted = std::fmod(121.0f * (turned + k / 16.0f), 121.0f);
        float apart = std::fabs(wanted - static_cast<float>(light.CurrentFrameIndex()));
        apart = std::fmin(apart, 121.0f - apart);
        EXPECT_LE(apart, 3.0f) << "blade " << k;
    }
    TextureSettings::CurrentTime = 0.0f;
}
