// The application's start-up on a device: default states, the loading screen
// and the frame's overlay, on the recording device (calls) and on the OpenGL
// device (pixels).  Needs a display.
#include "app/ScreensaverApp.h"

#include "tests/Engine/D3DApplication/MemoryLog.h"
#include "tests/storage/TestHome.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>
#include <host/display.h>
#include <host/screenshot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using testsupport::DeviceConfig;
using testsupport::RecordingDevice;
using testsupport::RecordingDirect3D;

// Runs the real application either on an injected device factory or, with no argument, on the
// platform's own device. It keeps what the tests need after the run has torn the device down: the
// recorded calls and draws, and the last shown frame.
class TestApp : public ScreensaverApp {
public:
    // With a d3d given, the factory returns that same object for every adapter. recording
    // remembers this, so the cast to RecordingDevice is only made when one was injected.
    explicit TestApp(IDirect3D8* d3d = nullptr) : recording(d3d != nullptr) {
        SetLog(log);
        if (d3d != nullptr) {
            SetDirect3DFactory([d3d](UINT) -> IDirect3D8* {
                // AddRef before returning gives the caller its own reference, while the test keeps
                // the object alive on its stack for the whole run.
                d3d->AddRef();
                return d3d;
            });
        }
    }
    void FrameEnded() override {
        ScreensaverApp::FrameEnded();
        // Every frame as the window shows it, while the device exists, so the
        // last one is kept however the run ends.
        if (GetDevice() != nullptr) {
            host::ReadBackBuffer(GetDevice(), lastFrame, true);
        }
    }
    HRESULT DeleteDeviceResources() override {
        // The copies are taken before the base teardown runs, so tests can still read what the
        // device saw after Run has returned. On the platform device recording is false and no cast
        // happens.
        if (RecordingDevice* device = recording ? Device() : nullptr; device != nullptr) {
            finalCalls = device->calls();
            finalDraws = device->draws();
        }
        return ScreensaverApp::DeleteDeviceResources();
    }
    // This is valid only when the app was built with a recording d3d.
    RecordingDevice* Device() const { return static_cast<RecordingDevice*>(GetDevice()); }

    MemoryLog log;
    bool recording = false;
    std::vector<std::string> finalCalls;
    std::vector<testsupport::DrawRecord> finalDraws;
    host::Image lastFrame;
};

// The 40 ms step matches the fixed clock step set in SetUp, so each frame moves the show on by the
// same time.
RunOptions Windowed(uint32_t frames) {
    RunOptions options;
    options.windowed = true;
    options.windowWidth = 1024;
    options.windowHeight = 768;
    options.frames = frames;
    options.fixedStepMs = 40;
    return options;
}

class LoadingScreenTest : public ::testing::Test {
protected:
    // Each test needs a display for its window, and fails at once with the host's reason when none
    // opens.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        setenv("VELMORA_DIALOG_ANSWER", "1", 1);
        host::Clock::SetFixedStep(40);
    }
    // Puts the real clock back so later tests in the same process are not left on the fixed step.
    void TearDown() override { host::Clock::SetReal(); }

    TestHome home_;
};

TEST_F(LoadingScreenTest, DefaultStatesAreSetInOrderBeforeTheLoadingScreen) {
    RecordingDirect3D d3d(DeviceConfig::Full());
    TestApp app(&d3d);
    app.SetRunOptions(Windowed(1));
    ASSERT_EQ(app.Create(nullptr), S_OK);
    RecordingDevice* device = app.Device();

    const std::vector<std::string> states = device->calls("SetRenderState(");
    const std::vector<std::string> expected = {
        "SetRenderState(NORMALIZENORMALS, 1)", "SetRenderState(DITHERENABLE, 1)",
        "SetRenderState(SPECULARENABLE, 0)",   "SetRenderState(ZENABLE, 1)",
        "SetRenderState(LIGHTING, 1)",         "SetRenderState(SHADEMODE, 2)",
        "SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ALPHATESTENABLE, 1)",
        "SetRenderState(ALPHAFUNC, 5)",        "SetRenderState(ALPHAREF, 0)",
    };
    // This is asserted first so the slice below cannot run past the end. Only the first ten render
    // states are compared; any that follow are not checked.
    ASSERT_GE(states.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + expected.size()), expected);
    // The full caps filter anisotropically on the first two stages.
    for (DWORD stage = 0; stage < 2; ++stage) {
        EXPECT_EQ(device->stageState(stage, D3DTSS_MINFILTER), DWORD(D3DTEXF_ANISOTROPIC));
        EXPECT_EQ(device->stageState(stage, D3DTSS_MAGFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    }
    // Stage 2 lies beyond the two anisotropic stages and stays on point filtering.
    EXPECT_EQ(device->stageState(2, D3DTSS_MINFILTER), DWORD(D3DTEXF_POINT));
    // With the full caps lightmaps stay on (1); compare the one-texture case below.
    EXPECT_EQ(app.Settings().Get("EnableLightmaps").AsInt(), 1);
    // After the checks on what Create did, Run plays the single frame set by Windowed(1).
    app.Run();
}

TEST_F(LoadingScreenTest, OneTextureCardsLoseLightmapsAndAtiCardsFilterLinearly) {
    DeviceConfig config = DeviceConfig::Full();
    // With one texture at a time, the test below expects lightmaps off as an Int 0. With the
    // vendor id set next, it expects linear instead of anisotropic filtering on stages 0 and 1.
    config.caps.MaxSimultaneousTextures = 1;
    config.identifier.VendorId = 0x1002;
    RecordingDirect3D d3d(config);
    TestApp app(&d3d);
    app.SetRunOptions(Windowed(1));
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // The setting must be stored as an Int, not merely read back as 0.
    EXPECT_EQ(app.Settings().Get("EnableLightmaps").Type(), ValueType::Int);
    EXPECT_EQ(app.Settings().Get("EnableLightmaps").AsInt(), 0);
    EXPECT_EQ(app.Device()->stageState(0, D3DTSS_MINFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(app.Device()->stageState(1, D3DTSS_MAGFILTER), DWORD(D3DTEXF_LINEAR));
    app.Run();
}

TEST_F(LoadingScreenTest, TheLoadingScreenDrawsTextAndPictureOnceAndReleasesThem) {
    RecordingDirect3D d3d(DeviceConfig::Full());
    TestApp app(&d3d);
    app.SetRunOptions(Windowed(1));
    ASSERT_EQ(app.Create(nullptr), S_OK);
    RecordingDevice* device = app.Device();
    const std::vector<std::string>& calls = device->calls();
    // Finds the first call whose text starts with prefix (rfind at position 0 is a prefix test),
    // or calls.end() when there is none. All results are iterators into one vector, so comparing
    // them compares positions in the call log.
    const auto at = [&](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    const auto clear = at("Clear(");
    const auto begin = at("BeginScene(");
    const auto end = at("EndScene(");
    const auto present = at("Present(");
    ASSERT_NE(clear, calls.end());
    ASSERT_NE(present, calls.end());
    EXPECT_LT(clear, begin);
    EXPECT_LT(begin, end);
    EXPECT_LT(end, present);
    // Create shows the loading screen as exactly one presented frame.
    EXPECT_EQ(device->countCalls("Present("), 1u);

    // Text in opaque yellow, then the picture: a textured quad scaled to the
    // 800 x 600 back buffer (mode 800 x 600 by the machine defaults).
    bool yellowText = false;
    const testsupport::DrawRecord* picture = nullptr;
    for (const testsupport::DrawRecord& draw : device->draws()) {
        // XYZRHW is four floats, 16 bytes, so the diffuse DWORD sits at byte 16 of a vertex, and
        // stride >= 20 makes sure the vertex reaches past it. Only the first vertex's colour is
        // read.
        if (draw.fvf == (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) && draw.stride >= 20) {
            const DWORD colour = *reinterpret_cast<const DWORD*>(draw.vertices.data() + 16);
            // This is ARGB with alpha FF, red FF, green FF and blue 00. White vertex colour marks
            // the textured picture instead, and if several white draws exist the last one is kept.
            if (colour == 0xFFFFFF00) {
                yellowText = true;
            } else if (colour == 0xFFFFFFFF) {
                picture = &draw;
            }
        }
    }
    EXPECT_TRUE(yellowText);
    ASSERT_NE(picture, nullptr);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Steps one vertex at a time; the first two floats of an XYZRHW vertex are its screen x and y.
    for (size_t v = 0; v + picture->stride <= picture->vertices.size(); v += picture->stride) {
        const float* xy = reinterpret_cast<const float*>(picture->vertices.data() + v);
        minX = std::min(minX, xy[0]);
        maxX = std::max(maxX, xy[0]);
        minY = std::min(minY, xy[1]);
        maxY = std::max(maxY, xy[1]);
    }
    // The 512 x 512 picture at 800/1024 x 600/768, centred.
    EXPECT_NEAR(maxX - minX, 400.0f, 1.5f);
    EXPECT_NEAR(maxY - minY, 400.0f, 1.5f);
    EXPECT_NEAR((minX + maxX) / 2.0f, 400.0f, 1.5f);
    EXPECT_NEAR((minY + maxY) / 2.0f, 300.0f, 1.5f);
    app.Run();
}

TEST_F(LoadingScreenTest, FramesKeepTheColourBufferAndDrawTheFrameRateWhenAsked) {
    RecordingDirect3D d3d(DeviceConfig::Full());
    TestApp app(&d3d);
    app.SetRunOptions(Windowed(3));
    ASSERT_EQ(app.Create(nullptr), S_OK);
    // ShowFPS is switched on after Create so it only affects the frames Run draws. clearCalls
    // likewise drops the loading screen's calls from the counts below.
    app.Settings().Get("ShowFPS") = Value(int32_t(1));
    app.Device()->clearCalls();
    EXPECT_EQ(app.Run(), 0);
    // What the device saw, taken before the teardown released it.
    const auto count = [&](const std::string& prefix) {
        return std::count_if(app.finalCalls.begin(), app.finalCalls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    // Each frame clears the depth buffer only (flags D3DCLEAR_ZBUFFER) to 1.0.
    EXPECT_EQ(count("Clear(0, 2, 0x0, 1, 0)"), 3);
    // The total Clear count is also 3, which shows that no frame clears the colour buffer as well.
    EXPECT_EQ(count("Clear("), 3);
    EXPECT_EQ(count("Present("), 3);
    EXPECT_EQ(count("BeginScene("), 3);
    // Applies the same byte-16 colour test as the loading-screen test to every draw recorded
    // during the run.
    const auto yellowDraws = std::count_if(
        app.finalDraws.begin(), app.finalDraws.end(), [](const testsupport::DrawRecord& d) {
            return d.stride >= 20 &&
                   *reinterpret_cast<const DWORD*>(d.vertices.data() + 16) == 0xFFFFFF00;
        });
    EXPECT_GE(yellowDraws, 3); // "FPS: ..." on every frame
}

TEST_F(LoadingScreenTest, OnTheOpenGLDeviceTheLastFrameShowsTextAndPicture) {
    // With no argument the platform's OpenGL device is used, so only the read-back pixels can be
    // checked.
    TestApp app;
    app.SetRunOptions(Windowed(30));
    ASSERT_EQ(app.Create(nullptr), S_OK);
    EXPECT_EQ(app.Run(), 0);
    const host::Image& frame = app.lastFrame;
    // The back buffer is 800 x 600 even though the window is 1024 x 768.
    ASSERT_EQ(frame.width, 800u);
    ASSERT_EQ(frame.height, 600u);
    const auto pixel = [&](uint32_t x, uint32_t y) {
        // Four bytes per pixel, RGBA, in rows of frame.width pixels.
        return &frame.rgba[(y * frame.width + x) * 4];
    };

    // Yellow text in the band 650..700 of the 768-high design space.
    int yellow = 0;
    // Rows 507 to 546 are the band 650..700 scaled by 600/768: 650 * 0.78125 = 507.8 and 700 *
    // 0.78125 = 546.9.
    for (uint32_t y = 507; y < 547; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            const uint8_t* p = pixel(x, y);
            // High red and green with little blue counts as yellow, and every such pixel must lie
            // between x 300 and 500.
            if (p[0] > 200 && p[1] > 200 && p[2] < 80) {
                ++yellow;
                EXPECT_GT(x, 300u);
                EXPECT_LT(x, 500u); // centred
            }
        }
    }
    EXPECT_GT(yellow, 100);

    // The picture fills 400 x 400 pixels in the middle (200..600, 100..500);
    // around it, away from the text, the screen stays black.
    const auto lit = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = pixel(x, y);
        // A pixel counts as lit when its three colour channels sum to more than 60; alpha is
        // ignored.
        return p[0] + p[1] + p[2] > 60;
    };
    int litInside = 0;
    int insideCount = 0;
    int litOutside = 0;
    // Only every fourth pixel in each direction is sampled.
    for (uint32_t y = 0; y < frame.height; y += 4) {
        for (uint32_t x = 0; x < frame.width; x += 4) {
            // The inner square is the picture shrunk by 50 px on each side, so softened edges
            // cannot pull the lit share down.
            if (x >= 250 && x < 550 && y >= 150 && y < 450) {
                ++insideCount;
                litInside += lit(x, y) ? 1 : 0;
            } else if ((x < 195 || x > 605 || y < 95 || y > 505) && (y < 500 || y > 555)) {
                litOutside += lit(x, y) ? 1 : 0;
            }
        }
    }
    // 75 x 75 = 5625 inside samples are taken, so more than 4500 of them must be lit.
    EXPECT_GT(litInside, insideCount * 8 / 10);
    EXPECT_EQ(litOutside, 0);
}

} // namespace
