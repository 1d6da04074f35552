// The frame's passes over the embedded content: both scenes are updated once
// a frame before any pass draws them, and leaving out what a pass cannot see
// leaves the picture as it was.  Needs a display.
#include "Engine/Effects/Pond.h"
#include "Engine/Effects/ReflectionWindow.h"
#include "Engine/GeomEngine/Scene.h"
#include "tests/app/show/ShowSettings.h"
#include "tests/app/show/TestShow.h"
#include "tests/storage/TestHome.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>
#include <host/display.h>
#include <host/png.h>
#include <host/screenshot.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ShowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        setenv("VELMORA_DIALOG_ANSWER", "1", 1);
        host::Clock::SetFixedStep(40);
    }
    void TearDown() override {
        Scene::SetCulling(true);
        SetReflectionWindowing(true);
        SetReflectionWindowMargin(1);
        host::Clock::SetReal();
    }

    TestHome home_;
};

class CountingModifier : public SceneModifier {
public:
    void Apply(SceneObject&) override { ++applied; }
    int applied = 0;
};

// The passes in order, with the main scene's draw counts after its passes.
class PassLog : public FramePassObserver {
public:
    explicit PassLog(Scene& main) : m_main(main) {}
    void PassBegins(FramePass pass) override { passes.push_back(FramePassName(pass)); }
    void PassEnds(FramePass pass) override {
        if (pass == FramePass::Reflection) {
            reflection.push_back(m_main.LastDrawCounts());
        } else if (pass == FramePass::MainScene) {
            main.push_back(m_main.LastDrawCounts());
        }
    }
    std::vector<std::string> passes;
    std::vector<Scene::DrawCounts> reflection, main;

private:
    Scene& m_main;
};

TEST_F(ShowFrameTest, EachFrameUpdatesTheScenesOnceThenEveryPassDrawsWhatItSees) {
    SaveShowSettings({{"WaterType", 2}, {"DisableSound", 1}});
    CountingModifier mainUpdates, backgroundUpdates;
    testsupport::RecordingDirect3D d3d(testsupport::DeviceConfig::Full());
    TestShow show(&d3d, 640, 480, 3);
    ASSERT_EQ(show.Create(nullptr), S_OK);
    show.MainScene()->Root().AddModifier(&mainUpdates);
    show.BackgroundScene()->Root().AddModifier(&backgroundUpdates);
    PassLog log(*show.MainScene());
    show.SetPassObserver(&log);

    EXPECT_EQ(show.Run(), 0);
    ASSERT_EQ(show.GetPresentedFrames(), 3u);
    EXPECT_EQ(mainUpdates.applied, 3);
    EXPECT_EQ(backgroundUpdates.applied, 3);
    const std::vector<std::string> frame = {"update", "reflection", "main",  "pond",
                                            "foam",   "background", "water", "flares",
                                            "sun",    "particles"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(log.passes, expected);
    ASSERT_EQ(log.reflection.size(), 3u);
    ASSERT_EQ(log.main.size(), 3u);
    // No camera sees the whole valley, above the water or below it.
    EXPECT_GT(log.reflection[2].drawn, 0u);
    EXPECT_GT(log.reflection[2].culled, 0u);
    EXPECT_GT(log.main[2].drawn, 0u);
    EXPECT_GT(log.main[2].culled, 0u);
}

// Draws every frame from a camera of the test's choice, whatever the director
// picked.
class CameraShow : public TestShow {
public:
    CameraShow() : TestShow(nullptr, 320, 240, 0) {}
    HRESULT DrawScene() override {
        if (camera != nullptr) {
            MainScene()->SetActiveCamera(camera);
            BackgroundScene()->SetActiveCamera(camera);
        }
        return ShowApp::DrawScene();
    }
    // Draws the current instant again (the frame loop skips an instant it
    // has drawn), over a colour that shows whatever is left undrawn.
    HRESULT Redraw() {
        m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
        return RenderFrame();
    }
    SceneCamera* camera = nullptr;
};

struct Difference {
    double mean = 0.0;     // mean absolute channel difference
    double outliers = 0.0; // share of pixels with a channel off by more than 8
};

Difference Compare(const host::Image& a, const host::Image& b) {
    Difference d;
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        d.mean = d.outliers = 1e9;
        return d;
    }
    size_t outliers = 0;
    double sum = 0.0;
    for (size_t p = 0; p < a.rgba.size(); p += 4) {
        bool outlier = false;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c]));
            sum += diff;
            outlier = outlier || diff > 8;
        }
        outliers += outlier ? 1 : 0;
    }
    const double pixels = double(a.rgba.size() / 4);
    d.mean = sum / (pixels * 3.0);
    d.outliers = double(outliers) / pixels;
    return d;
}

// The same instant drawn with culling on and off must agree: a mean channel
// difference under 0.05 and under 0.1 % of pixels off by more than 8 (both are
// 0 when nothing that draws state leaks differs).  Particles and flares draw
// random spray and jitter every frame and have no part in culling: they stay
// off.
TEST_F(ShowFrameTest, CullingLeavesThePictureAsItWas) {
    for (int32_t waterType : {0, 2}) {
        SaveShowSettings({{"WaterType", waterType}, {"DisableSound", 1}});
        CameraShow show;
        show.Controls().Get("EnableLensFlares") = 0.0f;
        show.Controls().Get("EnableWaterParticles1") = 0.0f;
        show.Controls().Get("EnableWaterParticles2") = 0.0f;
        ASSERT_EQ(show.Create(nullptr), S_OK);
        IDirect3DDevice8* device = show.GetDevice();
        int pinned = 0;
        for (const char* name : {"Camera01", "Camera08", "Camera09", "Camera16"}) {
            auto* camera = dynamic_cast<SceneCamera*>(show.MainScene()->FindObject(name));
            if (camera == nullptr) {
                continue;
            }
            ++pinned;
            show.camera = camera;
            for (int step = 0; step < 5; ++step) {
                ASSERT_EQ(show.Render3D(), S_OK);
                host::Clock::AdvanceFrame();
            }
            host::Image culled, whole;
            // The pond takes the camera of the previous update: one redraw
            // first, so that both drawings below start from the same state.
            ASSERT_EQ(show.Redraw(), S_OK);
            Scene::SetCulling(true);
            ASSERT_EQ(show.Redraw(), S_OK);
            ASSERT_TRUE(host::ReadBackBuffer(device, culled, false));
            Scene::SetCulling(false);
            ASSERT_EQ(show.Redraw(), S_OK);
            ASSERT_TRUE(host::ReadBackBuffer(device, whole, false));
            Scene::SetCulling(true);
            const Difference d = Compare(culled, whole);
            EXPECT_LT(d.mean, 0.05) << name << " water type " << waterType;
            EXPECT_LT(d.outliers, 0.001) << name << " water type " << waterType;
        }
        EXPECT_EQ(pinned, 4) << "the scene's cameras were renamed";
        show.Cleanup3D();
    }
}

// Fills the pond's reflection texture with a colour no reflection has, so
// that a texel the pass should have drawn and did not shows in the frame.
void PaintReflection(IDirect3DDevice8* device, const PondReflection& reflection) {
    IDirect3DSurface8 *backBuffer = nullptr, *depth = nullptr, *surface = nullptr;
    D3DVIEWPORT8 viewport{};
    device->GetViewport(&viewport);
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->GetDepthStencilSurface(&depth);
    reflection.Texture()->GetSurfaceLevel(0, &surface);
    device->SetRenderTarget(surface, reflection.DepthSurface());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    device->SetRenderTarget(backBuffer, depth);
    device->SetViewport(&viewport);
    surface->Release();
    backBuffer->Release();
    depth->Release();
}

void Save(const host::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("VELMORA_TEST_OUTPUT")) {
        host::WritePng(std::string(dir) + "/" + name + ".png", image.width, image.height,
                       image.rgba.data(), true);
    }
}

// The reflection pass draws only the window of its texture the water samples
// (over a texture painted magenta, so that a window too small shows): each
// frame must agree with the one drawn into the whole texture, from cameras
// with the pond partly off screen and partly behind them; a window shrunk by
// three texels must not.  The bound is tighter than culling's: drawing a
// window moves no edge and leaves no state behind, so the frames differ by
// rounding in the cropped projection at most (measured: a mean of 0.001 and
// one pixel; the shrunk window 0.03 and 42 pixels at least).
TEST_F(ShowFrameTest, TheReflectionDrawsOnlyThePartTheWaterSamples) {
    SaveShowSettings({{"WaterType", 2}, {"DisableSound", 1}});
    CameraShow show;
    show.Controls().Get("EnableLensFlares") = 0.0f;
    show.Controls().Get("EnableWaterParticles1") = 0.0f;
    show.Controls().Get("EnableWaterParticles2") = 0.0f;
    ASSERT_EQ(show.Create(nullptr), S_OK);
    ASSERT_NE(show.MainPond(), nullptr);
    ASSERT_TRUE(show.MainPond()->Reflection());
    IDirect3DDevice8* device = show.GetDevice();
    const PondReflection& reflection = show.MainPond()->ReflectionResources();
    const auto agrees = [](const Difference& d) { return d.mean < 0.01 && d.outliers < 1e-4; };
    int partly = 0;
    for (const char* name : {"Camera01", "Camera08", "Camera09", "Camera16"}) {
        auto* camera = dynamic_cast<SceneCamera*>(show.MainScene()->FindObject(name));
        ASSERT_NE(camera, nullptr) << name << ": the scene's cameras were renamed";
        show.camera = camera;
        for (int step = 0; step < 5; ++step) {
            ASSERT_EQ(show.Render3D(), S_OK);
            host::Clock::AdvanceFrame();
        }
        ASSERT_EQ(show.Redraw(), S_OK);
        host::Image whole, part, shrunk;
        SetReflectionWindowing(false);
        ASSERT_EQ(show.Redraw(), S_OK);
        ASSERT_TRUE(host::ReadBackBuffer(device, whole, false));
        SetReflectionWindowing(true);
        PaintReflection(device, reflection);
        ASSERT_EQ(show.Redraw(), S_OK);
        ASSERT_TRUE(host::ReadBackBuffer(device, part, false));
        SetReflectionWindowMargin(-3);
        PaintReflection(device, reflection);
        ASSERT_EQ(show.Redraw(), S_OK);
        ASSERT_TRUE(host::ReadBackBuffer(device, shrunk, false));
        SetReflectionWindowMargin(1);
        Save(whole, std::string(name) + "-whole");
        Save(part, std::string(name) + "-part");
        Save(shrunk, std::string(name) + "-shrunk");

        const Difference d = Compare(part, whole), s = Compare(shrunk, whole);
        EXPECT_TRUE(agrees(d)) << name << ": mean " << d.mean << ", outliers " << d.outliers;
        EXPECT_FALSE(agrees(s)) << name << ": a shrunk part passes unseen";
        const TexCoordBounds& b = show.MainPond()->ReflectionBounds();
        const bool edge = b.u0 <= 0.0f || b.v0 <= 0.0f || b.u1 >= 1.0f || b.v1 >= 1.0f;
        const bool full = b.u0 <= 0.0f && b.v0 <= 0.0f && b.u1 >= 1.0f && b.v1 >= 1.0f;
        partly += edge && !full ? 1 : 0;
    }
    EXPECT_GT(partly, 0) << "no camera shows the pond partly off screen";
    show.Cleanup3D();
}

} // namespace
