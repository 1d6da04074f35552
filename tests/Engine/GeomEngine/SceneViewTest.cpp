// The scene viewer on the OpenGL device: a scene of one quad rendered from
// its camera, checked by pixels, and the viewer program's error lines.
#include "Engine/GeomEngine/FvfVertexSize.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tools/sssfile/SceneFileWriter.h"
#include "tools/view/SceneView.h"

#include <d3dx8math.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A 100 x 100 quad in the plane z = 0, wound clockwise as seen from above.
MeshRecord Quad() {
    // The vertex bytes are built by hand below, so the scene holds only what this test writes.
    MeshRecord mesh;
    mesh.fvf = 0x112;
    mesh.vertexCount = 4;
    const float corners[4][2] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
    for (const auto& c : corners) {
        // Each corner becomes eight floats, 32 bytes: its x and y, a z of 0, then the five further
        // values shown, appended in memory order.
        const float vertex[8] = {c[0], c[1], 0, 0, 0, 1, 0, 0};
        const BYTE* bytes = reinterpret_cast<const BYTE*>(vertex);
        mesh.vertices.insert(mesh.vertices.end(), bytes, bytes + sizeof vertex);
    }
    // Two triangles share the diagonal from corner 0 to corner 2 and together cover the square.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// The quad lit by a red ambient colour, under a camera 100 units above it
// looking down; the quad slides out of view by key time 1000.
std::string WriteQuadScene() {
    SceneFileWriter writer;
    GeomObjectRecord quad;
    quad.name = "Quad";
    quad.header = StillHeader("Scene Root", Translation(0, 0, 0));
    // The second key moves the quad 400 units along x. At a depth of 100 the view reaches only
    // about 77 units either side, so at time 1000 the quad lies wholly outside the picture.
    quad.header.keys.push_back({1000, Translation(400, 0, 0)});
    quad.frames.push_back({0, {Quad()}});
    writer.Add(quad);

    CameraRecord camera{"Top", StillHeader("Scene Root", Translation(0, 0, 100)), {}};
    D3DXMATRIX projection;
    // A 60 degree vertical field of view at aspect 4/3: at 100 units away the view is about 115
    // units high and 154 wide, which the pixel checks rely on.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 4.0f / 3.0f, 0.1f, 10.0f);
    camera.projection = projection;
    writer.Add(camera);

    EnvironmentRecord environment;
    // Only the red byte of the packed colour is full, so a lit pixel has a high first channel and
    // low second and third.
    environment.ambient = 0x00FF0000;
    writer.Add(environment);

    // A fixed name in the temporary directory: each test that calls this rewrites the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / "velmora-view-quad.sss").string();
    writer.WriteFile(path);
    return path;
}

const BYTE* Pixel(const host::Image& image, unsigned x, unsigned y) {
    // Pixels are four bytes and rows are packed one after another, with the product taken in
    // size_t. For (160, 120) at width 320 the offset is (120 * 320 + 160) * 4 = 154240.
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

ViewRequest Request(const std::string& scene) {
    ViewRequest request;
    request.sceneFile = scene;
    request.cameraName = "Top";
    request.screenshot = "unused.png";
    request.width = 320;
    request.height = 240;
    return request;
}

TEST(SceneViewTest, RendersTheQuadFromItsCamera) {
    host::Image image;
    std::string error;
    // The error text is streamed only when RenderView fails, so a failure shows the viewer's own
    // message.
    ASSERT_TRUE(RenderView(Request(WriteQuadScene()), image, error)) << error;
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 240u);
    const BYTE* centre = Pixel(image, 160, 120);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    // The quad covers about 87 % of the height, less of the width.
    const BYTE* corner = Pixel(image, 2, 2);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
    const BYTE* side = Pixel(image, 10, 120);
    EXPECT_LT(side[0], 30);
}

TEST(SceneViewTest, TimePlaysTheTracks) {
    ViewRequest request = Request(WriteQuadScene());
    // At 1000 the quad's centre stands 400 units along x, far past the 77 units the view reaches,
    // so the centre pixel shows no red.
    request.timeMs = 1000;
    host::Image image;
    std::string error;
    ASSERT_TRUE(RenderView(request, image, error)) << error;
    EXPECT_LT(Pixel(image, 160, 120)[0], 30);
}

TEST(SceneViewTest, MissingCameraAndFileGiveOneLineErrors) {
    ViewRequest request = Request(WriteQuadScene());
    request.cameraName = "Nobody";
    host::Image image;
    std::string error;
    EXPECT_FALSE(RenderView(request, image, error));
    // RenderView gives a single line naming the camera and the scene path, with no trailing
    // newline.
    EXPECT_EQ(error, "no camera \"Nobody\" in " + request.sceneFile);

    const std::string command =
        std::string(VIEW_PROGRAM) + " /nonexistent/scene.sss --camera Top --screenshot x.png 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> buffer{};
    // fgets reads at most 255 characters at a time, and the concatenation joins the pieces of a
    // longer line.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    // A scene file that cannot be read gives exit status 1 and one line prefixed with the program
    // name.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
    EXPECT_EQ(output, "velmora-view: cannot read scene file /nonexistent/scene.sss\n");
}

TEST(ViewArgumentsTest, ReadsEveryOptionAndRejectsIncompleteRequests) {
    // Twelve arguments: the program name, the scene file, then five option-value pairs.
    const char* full[] = {"velmora-view", "a.sss", "--camera",     "Cam",
                          "--time",       "250",   "--size",       "64x48",
                          "--screenshot", "o.png", "--background", "b.sss"};
    ViewRequest request;
    std::string error;
    ASSERT_TRUE(ParseViewArguments(12, full, request, error)) << error;
    EXPECT_EQ(request.sceneFile, "a.sss");
    EXPECT_EQ(request.cameraName, "Cam");
    EXPECT_EQ(request.timeMs, 250u);
    EXPECT_EQ(request.width, 64u);
    EXPECT_EQ(request.height, 48u);
    EXPECT_EQ(request.backgroundFile, "b.sss");

    const char* noCamera[] = {"velmora-view", "a.sss", "--screenshot", "o.png"};
    ViewRequest other;
    // Without --camera the parse fails, even though a scene and a screenshot were given.
    EXPECT_FALSE(ParseViewArguments(4, noCamera, other, error));
    EXPECT_EQ(error, "no camera given (--camera NAME)");
    const char* badSize[] = {"velmora-view", "a.sss", "--size", "64by48"};
    ViewRequest third;
    // Cleared so the check sees only what the third parse writes.
    error.clear();
    EXPECT_FALSE(ParseViewArguments(4, badSize, third, error));
    EXPECT_EQ(error, "--size wants WxH, not \"64by48\"");
}

} // namespace
