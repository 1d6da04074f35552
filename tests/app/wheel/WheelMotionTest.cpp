// The wheel's motion: the rotation about its local y axis before its rest
// matrix, the children turning with it, the revolution check, and content
// without a wheel.
#include "tests/app/wheel/WheelFixture.h"
#include "tests/Engine/Effects/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const D3DVECTOR& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
    EXPECT_NEAR(actual.z, z, 1e-3f);
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

} // namespace

TEST_F(WheelTest, TheWheelTurnsAboutItsOwnAxisAndCarriesItsBlades) {
    Load();
    Frame(100.0f);
    EXPECT_FLOAT_EQ(wheel->Period(), 4.0f);
    EXPECT_FLOAT_EQ(wheel->AngularSpeed(), kPi / 2);
    // A revolution starts on the first frame: the wheel stands at rest.
    scene->UpdateHierarchy();
    ExpectNear(Node("Lopatka01").WorldPosition(), 10, 20 + kBladeOffset, 30);

    // One second later, a quarter turn about the wheel's y axis: the blade at
    // local +x moves to local -z.  The rest matrix's quarter turn about z
    // leaves z alone, so the blade ends up straight below the hub's z.
    Frame(101.0f);
    const D3DMATRIX& local = Node("Koleso").Local();
    EXPECT_NEAR(local._11, 0.0f, 1e-5f);
    EXPECT_NEAR(local._13, -1.0f, 1e-5f);
    EXPECT_NEAR(local._31, 0.0f, 1e-5f);
    EXPECT_NEAR(local._32, 1.0f, 1e-5f);
    EXPECT_NEAR(local._22, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(local._41, 10.0f);
    EXPECT_FLOAT_EQ(local._43, 30.0f);
    scene->UpdateHierarchy();
    ExpectNear(Node("Lopatka01").WorldPosition(), 10, 20, 30 - kBladeOffset);

    // Half a turn.
    Frame(102.0f);
    scene->UpdateHierarchy();
    ExpectNear(Node("Lopatka01").WorldPosition(), 10, 20 - kBladeOffset, 30);
}

TEST_F(WheelTest, TexturesRestartOnTheFirstFrameAndOncePerRevolution) {
    Load().CloneWheelMaterials();
    const LightMap& blade = wheel->Materials().Blade(0)->Light();
    // The first frame starts a revolution even before one period has passed
    // on the clock.
    Frame(1.0f);
    EXPECT_EQ(wheel->LastRevolutionStart(), 1.0f);
    EXPECT_EQ(blade.FrameRate(), 30u);
    EXPECT_EQ(blade.FrameStart(), 1.0f);

    for (float t : {2.0f, 4.9f, 5.0f}) {
        Frame(t);
        EXPECT_EQ(wheel->LastRevolutionStart(), 1.0f) << t;
        EXPECT_EQ(blade.FrameStart(), 1.0f) << t;
    }
    // Exactly one period after the start is still the same revolution.
    Frame(5.25f);
    EXPECT_EQ(wheel->LastRevolutionStart(), 5.25f);
    EXPECT_EQ(blade.FrameStart(), 5.25f);
    EXPECT_FLOAT_EQ(MaterialNamed("Koleso_Koleso01_1").Light().TransformStart(), 5.25f);
    Frame(6.0f);
    EXPECT_EQ(blade.FrameStart(), 5.25f);

    // The angle counts from the revolution's start.
    scene->UpdateHierarchy();
    const float angle = 0.75f * kPi / 2;
    ExpectNear(Node("Lopatka01").WorldPosition(), 10, 20 + kBladeOffset * std::cos(angle),
               30 - kBladeOffset * std::sin(angle));
}

TEST_F(WheelTest, AStandingWheelStaysAtRest) {
    Load();
    params.Get("KolesoAnimSpeed") = 0.0f;
    wheel->CloneWheelMaterials();
    for (float t : {100.0f, 103.0f, 200.0f}) {
        Frame(t);
        scene->UpdateHierarchy();
        ExpectNear(Node("Lopatka01").WorldPosition(), 10, 20 + kBladeOffset, 30);
    }
    EXPECT_EQ(wheel->Materials().Blade(3)->Light().FrameRate(), 0u);
}

TEST_F(WheelTest, MissingPartsAreSkippedAndNamedOnce) {
    WheelSceneOptions options;
    options.blades = 3;
    options.wheelMaterials = false;
    Load(true, options);
    LogCapture log;
    wheel->CloneWheelMaterials();
    for (float t : {100.0f, 104.5f, 109.0f})
        Frame(t);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(CountLines(lines, "Water wheel: no \"Lopatka04\" in the scene\n"), 1u);
    EXPECT_EQ(CountLines(lines, "Water wheel: no \"wood01_Spitca1_01_1\" in the scene\n"), 1u);
    EXPECT_EQ(CountLines(lines, "Water wheel: no \"Koleso_Koleso01_1\" in the scene\n"), 1u);
    EXPECT_EQ(CountLines(lines, "Water wheel: no \"wood02_Val02_1\" in the scene\n"), 1u);
    // The blades that exist still get their copies and phases.
    EXPECT_EQ(Node("Lopatka03").CurrentMeshes()[0]->Material(), wheel->Materials().Blade(2));
    EXPECT_FLOAT_EQ(wheel->Materials().Blade(2)->Light().FrameStart(), 109.0f - 0.5f);
    EXPECT_EQ(wheel->Materials().Spoke(0, 0), nullptr);
}

TEST_F(WheelTest, AContentWithoutAWheelTurnsNothing) {
    WheelSceneOptions options;
    options.wheelNode = false;
    options.blades = 1;
    options.wheelMaterials = false;
    Load(true, options);
    LogCapture log;
    wheel->CloneWheelMaterials();
    Frame(100.0f);
    Frame(101.0f);
    EXPECT_EQ(CountLines(log.lines(), "Water wheel: no \"Koleso\" in the scene\n"), 1u);
    EXPECT_FLOAT_EQ(wheel->Period(), 4.0f);
}
