// The pond's reflection on a recording device: the texture's size from the
// display mode, its format, a size the device rounds, failed creation, and
// the mirrored pass with its restores.
#include "Engine/Effects/PondReflection.h"

#include "tests/Engine/Effects/LogCapture.h"
#include "tests/Engine/Effects/PondScene.h"
#include "tests/Engine/GeomEngine/FakeMaterial.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::DeviceConfig;
using testsupport::RecordingDevice;

namespace {

// Only the display size changes from the full configuration, because the reflection texture's size
// is taken from it.
DeviceConfig DisplayOf(UINT width, UINT height) {
    DeviceConfig config = DeviceConfig::Full();
    config.displayMode.Width = width;
    config.displayMode.Height = height;
    return config;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Each row pairs a display size with the expected texture size, for example 800 x 600 to 512 x 512
// and 1024 x 399 to 512 x 128. Each texture must also be a default-pool render target with exactly
// one D16 depth surface of the same size, log its size, and have a map showing it at alpha 255.
TEST(PondReflectionSetUp, TheTextureIsAboutHalfTheDisplayInPowersOfTwo) {
    const struct {
        UINT displayWidth, displayHeight, width, height;
    } rows[] = {{800, 600, 512, 512},
                {640, 480, 512, 256},
                {1280, 1024, 1024, 512},
                {320, 240, 256, 128},
                {1024, 399, 512, 128}};
    for (const auto& row : rows) {
        // Failures inside the loop are labelled with the display size of the row.
        SCOPED_TRACE(testing::Message() << row.displayWidth << " x " << row.displayHeight);
        RecordingDevice device(DisplayOf(row.displayWidth, row.displayHeight));
        LogCapture log;
        PondReflection reflection(&device);
        ASSERT_TRUE(reflection.Create(false));
        EXPECT_EQ(reflection.Width(), row.width);
        EXPECT_EQ(reflection.Height(), row.height);
        D3DSURFACE_DESC desc{};
        reflection.Texture()->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, row.width);
        EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
        EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
        EXPECT_EQ(device.countCalls("CreateDepthStencilSurface(" + std::to_string(row.width) +
                                    ", " + std::to_string(row.height) + ", D16"),
                  1u);
        const std::string size = std::to_string(row.width) + " x " + std::to_string(row.height);
        EXPECT_TRUE(Contains(log.lines(), " EnvMap params: " + size + "\n"));
        // The map shows the texture at full alpha.
        ASSERT_NE(reflection.Map(), nullptr);
        EXPECT_EQ(reflection.Map()->CurrentTexture(), reflection.Texture());
        EXPECT_EQ(reflection.Map()->GetMapAlpha(), 255);
    }
}

// The chooser returns X1R5G5B5 even though A8R8G8B8 is listed earlier by the device, so the
// chooser's own candidate order decides. Create(true) logs the 512 x 512 attempt and gives the map
// coordinate set 1.
TEST(PondReflectionSetUp, TheFirstRenderTargetFormatTheDeviceAcceptsIsTaken) {
    DeviceConfig config = DisplayOf(800, 600);
    config.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};
    EXPECT_EQ(
        ChooseReflectionFormat(std::make_unique<RecordingDevice>(config).get(), D3DFMT_X8R8G8B8),
        D3DFMT_X1R5G5B5);

    RecordingDevice device(config);
    LogCapture log;
    PondReflection reflection(&device);
    ASSERT_TRUE(reflection.Create(true));
    EXPECT_EQ(log.lines()[0], " Try to create EnvMap 512 x 512 x 24\n");
    EXPECT_EQ(reflection.Map()->TexCoordIndex(), 1); // beside the refraction

    // No listed format passes: the display's own.
    config.renderTargetFormats = {D3DFMT_R8G8B8};
    // When none of the chooser's candidates is listed, it falls back to the display format it was
    // given.
    EXPECT_EQ(
        ChooseReflectionFormat(std::make_unique<RecordingDevice>(config).get(), D3DFMT_R8G8B8),
        D3DFMT_R8G8B8);
}

// The device caps width at 256. The log first shows the 1024 x 512 request and then the 256 x 512
// actually made, and the stored size and the depth surface follow the device's size, not the
// request.
TEST(PondReflectionSetUp, ASizeTheDeviceChangesIsLoggedAndUsed) {
    DeviceConfig config = DisplayOf(1280, 1024);
    config.caps.MaxTextureWidth = 256;
    RecordingDevice device(config);
    LogCapture log;
    PondReflection reflection(&device);
    ASSERT_TRUE(reflection.Create(false));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Only the first 32 characters are compared, so the rest of the attempt line is left
    // unchecked.
    EXPECT_EQ(lines[0].substr(0, 32), " Try to create EnvMap 1024 x 512");
    EXPECT_EQ(lines[1], " EnvMap params: 256 x 512\n");
    EXPECT_EQ(reflection.Width(), 256u);
    EXPECT_EQ(reflection.Height(), 512u);
    EXPECT_EQ(device.countCalls("CreateDepthStencilSurface(256, 512, D16"), 1u);
}

// Creation fails at the texture and then, in a second run, at the depth surface. In both cases
// Create returns false, the reflection stays off with no map and no live device objects, and the
// last log line names the failing call's own source position.
TEST(PondReflectionSetUp, FailedCreationLeavesTheReflectionOffAndNothingBehind) {
    for (const char* failing : {"CreateTexture", "CreateDepthStencilSurface"}) {
        SCOPED_TRACE(failing);
        RecordingDevice device(DisplayOf(800, 600));
        device.failCall(failing);
        LogCapture log;
        {
            PondReflection reflection(&device);
            EXPECT_FALSE(reflection.Create(false));
            EXPECT_FALSE(reflection.On());
            EXPECT_EQ(reflection.Map(), nullptr);
            EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
            const unsigned line = std::string(failing) == "CreateTexture" ? 63 : 79;
            EXPECT_EQ(log.lines().back(),
                      "Error in .\\Engine\\Effects\\Pond, line " + std::to_string(line) + "\n");
            // Render on a reflection that failed to create returns 0 and sends nothing.
            EXPECT_EQ(reflection.Render(TranslationMatrix(0, 0, 0), {}), 0);
        }
    }
}

namespace {

// A scene with a camera above the water and one stone object, and the
// reflection of a water plane at height 30.
class ReflectionPass : public ::testing::Test {
protected:
    // The stone sits at z 80, above the water plane at 30, and the eye is at (10, -400, 130). The
    // screen viewport is set after Create so its restore can be checked. The live count and the
    // call log are reset last, so only the pass itself is measured.
    void SetUp() override {
        scene = std::make_unique<Scene>(&device);
        scene->AddMaterial("Stone", std::make_unique<FakeMaterial>());
        camera = &AddCamera(*scene, D3DXVECTOR3(10, -400, 130), D3DXVECTOR3(10, 0, 30));
        AddGeometry(*scene, "Stone", WaterGrid(-50, -50, 50, 50, 1, 1, 0, "Stone").record,
                    TranslationMatrix(0, 0, 80));
        scene->UpdateHierarchy();
        ASSERT_TRUE(reflection.Create(false));
        const D3DVIEWPORT8 screen{0, 0, 800, 600, 0.0f, 1.0f};
        device.SetViewport(&screen);
        camera->ApplyViewAndProjection(&device);
        liveBefore = device.liveObjectCount();
        device.clearCalls();
    }
    // Every surface the pass took is released again.
    void ExpectNothingHeld() const {
        EXPECT_EQ(device.liveObjectCount(), liveBefore) << device.leakReport();
    }

    // The calls of the pass that touch targets, viewports and clearing.
    std::vector<std::string> TargetCalls() const {
        // Filters the calls with rfind(prefix, 0) == 0, a starts-with test, keeping the device's
        // order.
        std::vector<std::string> calls;
        for (const std::string& call : device.calls())
            for (const char* prefix : {"GetViewport", "SetViewport", "GetBackBuffer",
                                       "GetDepthStencilSurface", "SetRenderTarget", "Clear"})
                if (call.rfind(prefix, 0) == 0)
                    calls.push_back(call);
        return calls;
    }

    // An 800 x 600 display gives a 512 x 512 texture, as in the size table.
    RecordingDevice device{DisplayOf(800, 600)};
    std::unique_ptr<Scene> scene;
    SceneCamera* camera = nullptr;
    PondReflection reflection{&device};
    const D3DMATRIX water = TranslationMatrix(0, 0, 30);
    size_t liveBefore = 0;
};

} // namespace

// The pass first saves the viewport, back buffer and depth surface. It then binds texture level 0
// with its depth surface, sets and clears a 512 viewport, and restores the target and the 800 x
// 600 viewport. It holds no extra references and issues exactly one draw.
TEST_F(ReflectionPass, RendersTheSceneFromTheMirroredCameraAndRestoresEverything) {
    IDirect3DSurface8* const backBuffer = device.renderTarget();
    const D3DMATRIX view = device.transform(D3DTS_VIEW);
    ASSERT_EQ(reflection.Render(water, {scene.get()}), D3D_OK);
    const std::vector<std::string> expected = {"GetViewport()",
                                               "GetBackBuffer(0, 0)",
                                               "GetDepthStencilSurface()",
                                               "SetRenderTarget(" +
                                                   device.nameOf(reflection.Texture()) + "/0, " +
                                                   device.nameOf(reflection.DepthSurface()) + ")",
                                               "SetViewport(0, 0, 512, 512, 0, 1)",
                                               "Clear(0, 3, 0xFF000000, 1, 0)",
                                               "SetRenderTarget(backbuffer, depthbuffer)",
                                               "SetViewport(0, 0, 800, 600, 0, 1)"};
    EXPECT_EQ(TargetCalls(), expected);
    ExpectNothingHeld();

    ASSERT_EQ(device.draws().size(), 1u);
    const testsupport::DrawRecord& draw = device.draws()[0];
    EXPECT_EQ(draw.viewport.Width, 512u);
    EXPECT_EQ(draw.viewport.Height, 512u);
    // The eye of the pass is the camera's mirror image in z = 30.
    D3DXMATRIX eye;
    // Row 4 of the inverted view matrix is the eye's world position. Mirroring z = 130 in the
    // plane z = 30 gives 30 - (130 - 30) = -70, with x and y unchanged.
    D3DXMatrixInverse(&eye, nullptr, &static_cast<const D3DXMATRIX&>(D3DXMATRIX(draw.view)));
    EXPECT_NEAR(eye._41, 10.0f, 1e-3);
    EXPECT_NEAR(eye._42, -400.0f, 1e-2);
    EXPECT_NEAR(eye._43, -70.0f, 1e-3);

    // Afterwards the target, viewport, camera mirror flag and view matrix (compared bit for bit)
    // are all as before the pass.
    EXPECT_EQ(device.renderTarget(), backBuffer);
    EXPECT_EQ(device.viewport().Width, 800u);
    EXPECT_FALSE(camera->Mirror());
    EXPECT_EQ(0, std::memcmp(&device.transform(D3DTS_VIEW), &view, sizeof view));
}

// When the first SetRenderTarget fails, E_FAIL is returned with a single log line. Nothing is
// cleared or drawn, the viewport and camera are untouched, and the surfaces fetched beforehand are
// released.
TEST_F(ReflectionPass, AFailingRenderTargetIsLoggedAndReturnedWithoutDrawing) {
    device.failCall("SetRenderTarget");
    LogCapture log;
    EXPECT_EQ(reflection.Render(water, {scene.get()}), E_FAIL);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Error in .\\Engine\\Effects\\Pond, line 388\n"});
    EXPECT_EQ(device.countCalls("Clear"), 0u);
    EXPECT_TRUE(device.draws().empty());
    EXPECT_EQ(device.viewport().Width, 800u);
    EXPECT_FALSE(camera->Mirror());
    ExpectNothingHeld();
}

// SetViewport fails after the target has already switched, so the back buffer must be rebound
// before E_FAIL is returned.
TEST_F(ReflectionPass, AFailingViewportRestoresTheTargetAndIsReturned) {
    IDirect3DSurface8* const backBuffer = device.renderTarget();
    device.failCall("SetViewport");
    LogCapture log;
    EXPECT_EQ(reflection.Render(water, {scene.get()}), E_FAIL);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Error in .\\Engine\\Effects\\Pond, line 398\n"});
    EXPECT_TRUE(device.draws().empty());
    EXPECT_EQ(device.renderTarget(), backBuffer);
    EXPECT_EQ(device.viewport().Width, 800u);
    ExpectNothingHeld();
}

TEST_F(ReflectionPass, AFailingRestoreIsLoggedAndReturned) {
    // Only the second SetRenderTarget, the restore, fails. Both that failure and the viewport
    // restore are logged.
    device.failCall("SetRenderTarget", 2);
    LogCapture log;
    EXPECT_EQ(reflection.Render(water, {scene.get()}), E_FAIL);
    // The screen's viewport does not fit the reflection target left bound,
    // so its restore fails too.
    const std::vector<std::string> expected = {"Error in .\\Engine\\Effects\\Pond, line 441\n",
                                               "Error in .\\Engine\\Effects\\Pond, line 447\n"};
    EXPECT_EQ(log.lines(), expected);
    ExpectNothingHeld();
}

// The two rectangles cover the lower and upper halves of the texture. Each one gets its own
// viewport and clear, in the given order, before the restore. The bed at z = -50 reaches only
// about z = 21, below the water at 30, so it is skipped.
TEST_F(ReflectionPass, AWindowClearsAndDrawsOnlyItsRectanglesWithoutWhatLiesUnderTheWater) {
    // Wholly below the water at z = 30 (its sphere reaches about 71 units).
    AddGeometry(*scene, "Bed", WaterGrid(-50, -50, 50, 50, 1, 1, 0, "Stone").record,
                TranslationMatrix(0, 0, -50));
    scene->UpdateHierarchy();
    const std::vector<TexelRect> window = {{0, 256, 512, 256}, {0, 0, 512, 256}};
    ASSERT_EQ(reflection.Render(water, {scene.get()}, window), D3D_OK);
    const std::vector<std::string> viewports = {
        "SetViewport(0, 256, 512, 256, 0, 1)", "Clear(0, 3, 0xFF000000, 1, 0)",
        "SetViewport(0, 0, 512, 256, 0, 1)",   "Clear(0, 3, 0xFF000000, 1, 0)",
        "SetRenderTarget(backbuffer, depthbuffer)", "SetViewport(0, 0, 800, 600, 0, 1)"};
    const std::vector<std::string> calls = TargetCalls();
    // Only the tail is compared, because the saving calls come first.
    ASSERT_GE(calls.size(), viewports.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - long(viewports.size()), calls.end()),
              viewports);
    ExpectNothingHeld();

    // The stone above the water draws with the camera's projection cropped
    // to the rectangle it draws in; the bed draws nowhere.
    ASSERT_FALSE(device.draws().empty());
    for (const testsupport::DrawRecord& draw : device.draws()) {
        // Every draw having world z = 80 shows that all draws are of the stone.
        EXPECT_FLOAT_EQ(draw.world._43, 80.0f);
        // Draws whose viewport starts at Y 0 belong to the upper rectangle, and all others to the
        // lower one. Each must carry the camera projection times the crop for its rectangle,
        // compared bit for bit.
        const TexelRect& rect = draw.viewport.Y == 0 ? window[1] : window[0];
        const D3DXMATRIX cropped = camera->Projection() * CropProjection(rect, 512, 512);
        EXPECT_EQ(0, std::memcmp(&draw.projection, &cropped, sizeof cropped));
    }
    // The camera is left as it was.
    EXPECT_EQ(0, std::memcmp(&device.transform(D3DTS_PROJECTION), &camera->Projection(),
                             sizeof(D3DMATRIX)));
}
