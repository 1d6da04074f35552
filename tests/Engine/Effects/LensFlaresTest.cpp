/*
 * Tests the halo and lens flares on a recording device. They cover projecting the sun to a screen
 * point, the limits on which points are probed for visibility, the time-driven fading of
 * intensity, the probe colour, the halo's size under jitter and distance fade, and where flares
 * sit on the axis through the screen centre. The FlareScene fixture fixes the clock, writes a
 * small JPEG used as every image, and sets identity view and projection with a 640x480 viewport.
 * That makes a sun translation its own normalised device point. Render tests then read the
 * recorded draws in order: probe point, halo, seven flares.
 */
#include "Engine/Effects/LensFlares.h"

#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Identity with the translation in the fourth row, as Direct3D's row-vector matrices expect.
D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

D3DVIEWPORT8 Viewport(DWORD width, DWORD height) {
    return D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
}

// The centre of a drawn sprite: the mean of its four corners.
void SpriteCentre(const testsupport::DrawRecord& draw, float& x, float& y) {
    // The recorded vertex bytes are read as FlareVertex, which assumes each sprite draw holds at
    // least four of them.
    const auto* v = reinterpret_cast<const FlareVertex*>(draw.vertices.data());
    x = (v[0].x + v[1].x + v[2].x + v[3].x) / 4.0f;
    y = (v[0].y + v[1].y + v[2].y + v[3].y) / 4.0f;
}

// A device whose view and projection put the sun at a chosen screen point,
// and flares whose images are a small JPEG file.
struct FlareScene : ::testing::Test {
    testsupport::RecordingDevice device;
    // The image file is written in SetUp and removed in TearDown.
    std::string image =
        (std::filesystem::temp_directory_path() / "velmora-flare-test.jpg").string();

    void SetUp() override {
        // A manual clock makes each intensity step depend only on the times a test sets.
        host::Clock::SetManual(5000);
        const std::vector<uint8_t> jpeg = testsupport::SolidJpeg(8, 8, 200, 180, 90);
        std::FILE* f = std::fopen(image.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
        D3DVIEWPORT8 viewport = Viewport(640, 480);
        device.SetViewport(&viewport);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device.SetTransform(D3DTS_VIEW, &identity);
        device.SetTransform(D3DTS_PROJECTION, &identity);
    }
    void TearDown() override {
        std::remove(image.c_str());
        host::Clock::SetReal();
    }

    // A sun matrix that lands on normalised device point (x, y) at depth 0.5.
    static D3DXMATRIX SunAt(float x, float y) { return Translation(x, y, 0.5f); }

    // Seven flares at fixed axis positions are added after the halo, so one Render that shows
    // everything records nine draws: the probe point, the halo and the seven flares.
    std::unique_ptr<LensFlares> Make(const D3DXMATRIX& sun) {
        auto flares =
            std::make_unique<LensFlares>(&device, image.c_str(), 110, 600.0f, sun, 850, 300);
        const float axes[] = {0.2885f, 0.3885f, 0.4535f, 0.545f, 0.72f, 0.85f, 1.0f};
        for (float axis : axes)
            flares->AddFlare(image.c_str(), 0, 60, axis);
        return flares;
    }
};

} // namespace

// With w = 2, the point (1, −1, 0.6) becomes the device point (0.5, −0.5, 0.3). Then x = 400 × (1
// + 0.5) = 600 and y = 300 × (1 + 0.5) = 450, and the viewport's X of 50 is not added.
TEST(HaloProjection, ScreenPointFollowsTheViewportHalvesWithoutItsOffset) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._44 = 2.0f; // w = 2
    D3DVIEWPORT8 viewport = Viewport(800, 600);
    viewport.X = 50;
    const ScreenPoint p = ProjectToScreen(Translation(1.0f, -1.0f, 0.6f), m, viewport);
    EXPECT_FLOAT_EQ(p.x, 400.0f * 1.5f);
    EXPECT_FLOAT_EQ(p.y, 300.0f * 1.5f);
    EXPECT_FLOAT_EQ(p.z, 0.3f);
    EXPECT_FLOAT_EQ(p.rhw, 2.0f);
}

TEST(HaloProjection, OnlyPointsInsideTheViewportAndDepthRangeAreProbed) {
    HaloElement element(Translation(0, 0, 0.5f), 600.0f, 1024, 300, 850, 0);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    const D3DVIEWPORT8 viewport = Viewport(640, 480);
    element.Project(m, viewport);
    EXPECT_TRUE(element.onScreen);
    // Device x 0 lands at 320, half of the 640 width.
    EXPECT_FLOAT_EQ(element.screen.x, 320.0f);

    // x = 640 is outside, so only points strictly left of the right edge count as on screen.
    element.world = Translation(1.0f, 0.0f, 0.5f); // x = 640: the right edge
    element.Project(m, viewport);
    EXPECT_FALSE(element.onScreen);
    element.world = Translation(0.0f, 0.0f, 1.5f); // beyond MaxZ
    element.Project(m, viewport);
    EXPECT_FALSE(element.onScreen);
    // A w of −1 puts the point behind the eye; it is not on screen, and no pixel is probed, so
    // pixelBefore stays 0.
    m._44 = -1.0f; // behind the eye
    element.world = Translation(0.0f, 0.0f, -0.5f);
    element.Project(m, viewport);
    EXPECT_FALSE(element.onScreen);
    EXPECT_EQ(element.pixelBefore, 0u);
}

TEST(HaloIntensity, FadesInOverTheShowTimeAndOutOverTheHideTime) {
    // Fade-in takes 1000 ms and fade-out 850 ms. Each 100 ms visible adds 100 / 1000 × 255 = 25.5,
    // kept as 25.
    HaloElement element(Translation(0, 0, 0), 600.0f, 1024, 1000, 850, 0);
    element.intensity = 0;
    DWORD now = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        element.StepIntensity(false, now += 100);
        EXPECT_EQ(element.intensity, 25 * frame);
    }
    element.StepIntensity(false, now += 100);
    EXPECT_EQ(element.intensity, 255); // the last step clamped

    element.StepIntensity(true, now += 100);
    EXPECT_EQ(element.intensity, 255 - 30); // 100 / 850 x 255 = 30.0
    element.StepIntensity(true, now += 2000);
    EXPECT_EQ(element.intensity, 0);
    element.StepIntensity(true, now += 100); // a covered sun stays out
    EXPECT_EQ(element.intensity, 0);
    element.StepIntensity(false, now += 40);
    // 40 ms of fade-in adds 40 / 1000 × 255 = 10.2, so 10.
    EXPECT_EQ(element.intensity, 10);
}

TEST(HaloIntensity, ProbeColourMovesTheBlueByteAwayFromWhatIsThere) {
    // The alpha becomes FF and the blue byte moves by 10: a dark 0x05 goes up to 0x0F, and a
    // bright 0xC8 goes down to 0xBE.
    EXPECT_EQ(Halo::ProbeColour(0x00102005u, D3DFMT_X8R8G8B8), 0xFF10200Fu);
    EXPECT_EQ(Halo::ProbeColour(0x001020C8u, D3DFMT_X8R8G8B8), 0xFF1020BEu);
    // R5G6B5 white is 255, 255, 255; the blue comes down to 245.
    EXPECT_EQ(Halo::ProbeColour(0xFFFFu, D3DFMT_R5G6B5), 0xFFFFFFF5u);
    // X1R5G5B5 red 31, green 0, blue 1: 255, 0, 8 -> blue 18.
    EXPECT_EQ(Halo::ProbeColour((31u << 10) | 1u, D3DFMT_X1R5G5B5), 0xFFFF0012u);
}

TEST(HaloShape, JitterAndDistanceFadeChangeTheSide) {
    // The distance fade shrinks the side as 100 × (2 − d / 1500), reaching 0 at 3000. At 2250 that
    // is 50. At 1000 the side stays 100, and past 3000 Shape returns false and nothing is drawn.
    HaloElement element(Translation(0, 0, 0), 100.0f, 1024, 300, 850, 0);
    float side = 0, x = 0, y = 0;
    const D3DXVECTOR3 near(0, 0, 1000), mid(0, 0, 2250), far(0, 0, 3001);
    element.jitterOn = false;
    ASSERT_TRUE(element.Shape(near, 0, side, x, y));
    EXPECT_FLOAT_EQ(side, 100.0f);
    ASSERT_TRUE(element.Shape(mid, 0, side, x, y)); // fade distance 3000
    EXPECT_FLOAT_EQ(side, 100.0f * (2.0f - 2250.0f / 1500.0f));
    EXPECT_FALSE(element.Shape(far, 0, side, x, y));

    element.jitterOn = true;
    element.distanceFadeOn = false;
    // Jitter picks new offsets only after 100 ms. At 150 ms they are picked with a blend of 0; at
    // 200 ms, halfway, the side has moved between 100 and 90.
    ASSERT_TRUE(element.Shape(near, 50, side, x, y)); // no new offsets within 100 ms
    EXPECT_FLOAT_EQ(side, 100.0f);
    ASSERT_TRUE(element.Shape(near, 150, side, x, y)); // new offsets, blend 0
    EXPECT_FLOAT_EQ(side, 100.0f);
    ASSERT_TRUE(element.Shape(near, 200, side, x, y)); // half way to the new offsets
    EXPECT_LE(side, 100.0f);
    EXPECT_GE(side, 90.0f);
}

TEST(FlareGeometry, FlaresLieOnTheAxisThroughTheCentre) {
    float x = 0, y = 0;
    // The results match x = sun + 2a × (centre − sun): with a = 1 the flare sits at the mirror
    // point (540, 430), with a = 0 on the sun, and with the sun at the centre every a gives the
    // centre.
    FlareElement::Centre(1.0f, 100.0f, 50.0f, 320.0f, 240.0f, x, y);
    EXPECT_FLOAT_EQ(x, 540.0f);
    EXPECT_FLOAT_EQ(y, 430.0f);
    FlareElement::Centre(0.0f, 100.0f, 50.0f, 320.0f, 240.0f, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    FlareElement::Centre(0.72f, 320.0f, 240.0f, 320.0f, 240.0f, x, y);
    EXPECT_FLOAT_EQ(x, 320.0f);
    EXPECT_FLOAT_EQ(y, 240.0f);
}

TEST_F(FlareScene, RenderDrawsTheHaloAndSevenFlaresAlongTheAxis) {
    auto flares = Make(SunAt(-0.5f, 0.5f)); // screen (160, 120)
    device.clearCalls();
    flares->Render(D3DXVECTOR3(0, 0, 0));

    // One 64x1 image surface is created and two rectangle copies are made during this render.
    EXPECT_EQ(device.countCalls("CreateImageSurface(64, 1"), 1u);
    EXPECT_EQ(device.countCalls("CopyRects("), 2u);
    // The probe point, the halo and seven flares.
    ASSERT_EQ(device.draws().size(), 9u);
    EXPECT_EQ(device.draws()[0].type, D3DPT_POINTLIST);
    float x = 0, y = 0;
    SpriteCentre(device.draws()[1], x, y);
    EXPECT_FLOAT_EQ(x, 160.0f);
    EXPECT_FLOAT_EQ(y, 120.0f);
    // The last flare, at axis 1.0, sits at the mirror of (160, 120) about (320, 240).
    SpriteCentre(device.draws()[8], x, y);
    EXPECT_FLOAT_EQ(x, 480.0f); // flare 7 at the mirror point
    EXPECT_FLOAT_EQ(y, 360.0f);
    const testsupport::DrawRecord& flare = device.draws()[8];
    EXPECT_EQ(flare.fvf, 452u);
    EXPECT_EQ(flare.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(flare.renderStates[D3DRS_ZENABLE], DWORD(D3DZB_FALSE));
    // Depth testing was off for the flare draw, yet the device ends with it on.
    EXPECT_EQ(device.renderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(device.renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(device.stageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));

    flares.reset();
    // Destroying the flares must release every object they created on the device.
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST_F(FlareScene, AllFlaresCoincideWithASunAtTheScreenCentre) {
    auto flares = Make(SunAt(0.0f, 0.0f));
    device.clearCalls();
    flares->Render(D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(device.draws().size(), 9u);
    // Draws 2 to 8 are the flares; with the sun at the centre, every axis position collapses onto
    // (320, 240).
    for (size_t i = 2; i < 9; ++i) {
        float x = 0, y = 0;
        SpriteCentre(device.draws()[i], x, y);
        EXPECT_FLOAT_EQ(x, 320.0f);
        EXPECT_FLOAT_EQ(y, 240.0f);
    }
}

TEST_F(FlareScene, ACoveredSunFadesOutAndTakesTheFlaresWithIt) {
    // The recording device leaves the probed pixel as it was: covered.
    auto flares = Make(SunAt(0.2f, 0.1f));
    flares->Render(D3DXVECTOR3(0, 0, 0));
    host::Clock::SetManual(5000 + 425);
    // After 425 ms covered, the fade-out removes 425 / 850 × 255 = 127.5, kept as 127.
    flares->Render(D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(flares->SunElement().intensity, 255 - 127);
    host::Clock::SetManual(5000 + 2000);
    device.clearCalls();
    flares->Render(D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(flares->SunElement().intensity, 0);
    // At zero intensity, the halo and flares are skipped and only the probe is still drawn.
    EXPECT_EQ(device.draws().size(), 1u); // only the probe point
}

TEST_F(FlareScene, WithoutAnImageSurfaceNothingIsProbedOrDrawn) {
    auto flares = Make(SunAt(0.0f, 0.0f));
    device.failAlways("CreateImageSurface");
    LogCapture log;
    device.clearCalls();
    flares->Render(D3DXVECTOR3(0, 0, 0));
    // The second render neither tries again nor logs again, so the surface failure is remembered
    // after the first attempts.
    flares->Render(D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(device.draws().empty());
    EXPECT_EQ(device.countCalls("CreateImageSurface("), 2u); // 64 x 1, then 64 x 64, once
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Error in Halo.cpp: Can't create image surface!\n");
}
