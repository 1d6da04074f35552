// The two water effect classes against the recording device: the technique
// they select, what their pass sends, their silence without a technique and
// the messages for a missing texture variable.
#include "Engine/Effects/PondDiffuseEffect.h"
#include "Engine/Effects/ReflectRefractEffect.h"
#include "tests/Engine/Effects/FakeEffectMap.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

using testsupport::RecordingDevice;

namespace {

// Each test gets a fresh recording device, two 4 x 4 textures and two fake maps. The class-wide
// state of both effects is reset before and after every test, so a technique chosen against one
// test's device is not kept for the next.
class PondEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // After this reset, the next effect constructed selects its technique again against this
        // fixture's device.
        ReflectRefractEffect::classWide().reset();
        PondDiffuseEffect::classWide().reset();
        device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &reflectionTexture);
        device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &bedTexture);
        // The two maps differ in coordinate set (reflection 1, bed 0), and only the reflection has
        // an address mode, so the checks can tell which map's state reached which stage.
        reflection.current = reflectionTexture;
        reflection.texCoordIndex = 1;
        reflection.addressMarker = D3DTADDRESS_CLAMP;
        bed.current = bedTexture;
        bed.texCoordIndex = 0;
    }
    void TearDown() override {
        ReflectRefractEffect::classWide().reset();
        PondDiffuseEffect::classWide().reset();
        // Stages 0 to 2 are unbound before the textures are released, so the device no longer
        // holds them.
        for (DWORD stage = 0; stage < 3; ++stage)
            device.SetTexture(stage, nullptr);
        reflectionTexture->Release();
        bedTexture->Release();
    }

    RecordingDevice device;
    IDirect3DTexture8* reflectionTexture = nullptr;
    IDirect3DTexture8* bedTexture = nullptr;
    FakeEffectMap reflection, bed;
};

} // namespace

// Technique t0 has one pass. It puts the bed on stage 0 and the reflection on stage 1, modulates
// on stage 2 and disables stage 3, with the texture factor checked exactly.
TEST_F(PondEffectTest, ReflectRefractMixesTheBedAndTheReflectionThroughTheFactor) {
    ReflectRefractEffect effect(&device, reflection, bed);
    EXPECT_EQ(ReflectRefractEffect::classWide().technique().name(), "t0");
    EXPECT_EQ(effect.passCount(), 1u);
    effect.applyPass(&device, 0);

    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0x90909090u);
    EXPECT_EQ(device.texture(0), bedTexture);
    EXPECT_EQ(device.stageState(0, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(device.texture(1), reflectionTexture);
    EXPECT_EQ(device.stageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(device.stageState(2, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(device.stageState(3, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    // Each map set up at its own variable's stage, after the pass.
    EXPECT_EQ(reflection.appliedStages, std::vector<DWORD>{1});
    EXPECT_EQ(bed.appliedStages, std::vector<DWORD>{0});
    // Clamp addressing on stage 1 can only come from the reflection map's own setup, which shows
    // the map was applied at the reflection's stage.
    EXPECT_EQ(device.stageState(1, D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
}

TEST_F(PondEffectTest, PondDiffuseDrawsTheBedLitByTheVertexColour) {
    // With a coordinate index of 1, stage 0 shows that the diffuse effect takes the index from the
    // map and not from a fixed value.
    bed.texCoordIndex = 1;
    PondDiffuseEffect effect(&device, bed);
    EXPECT_EQ(PondDiffuseEffect::classWide().technique().name(), "t0");
    effect.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), bedTexture);
    EXPECT_EQ(device.stageState(0, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(device.stageState(0, D3DTSS_COLORARG2), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(device.stageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(bed.appliedStages, std::vector<DWORD>{0});
}

// A validator that rejects every technique leaves both classes with no passes. Their applyPass
// then sends nothing and applies no map, and no "no techniques" line is logged.
TEST_F(PondEffectTest, WithoutAValidTechniqueNeitherClassLogsNorSendsAnything) {
    device.setValidator(
        [](const RecordingDevice&, DWORD*) { return D3DERR_UNSUPPORTEDCOLOROPERATION; });
    LogCapture log;
    ReflectRefractEffect mix(&device, reflection, bed);
    PondDiffuseEffect plain(&device, bed);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("no techniques"), std::string::npos) << line;
    EXPECT_EQ(mix.passCount(), 0u);
    EXPECT_EQ(plain.passCount(), 0u);
    // The calls made during construction are dropped, so only what applyPass sends is checked.
    device.clearCalls();
    mix.applyPass(&device, 0);
    plain.applyPass(&device, 0);
    EXPECT_TRUE(device.calls().empty());
    EXPECT_TRUE(bed.appliedStages.empty());

    // The next object selects again once the device validates.
    device.setValidator(nullptr);
    PondDiffuseEffect later(&device, bed);
    EXPECT_EQ(later.passCount(), 1u);
}

// The validator passes only states with stage 1 disabled, so the search falls through to t2. That
// selection logs the missing Reflect variable as its last line, and its pass still binds the bed
// at stage 0.
TEST_F(PondEffectTest, TheLastTechniqueWithoutReflectionLogsTheMissingVariable) {
    // Only the plain technique t2 (a single texture stage) validates.
    device.setValidator([](const RecordingDevice& d, DWORD*) {
        return d.stageState(1, D3DTSS_COLOROP) == D3DTOP_DISABLE ? D3D_OK
                                                                 : D3DERR_TOOMANYOPERATIONS;
    });
    LogCapture log;
    ReflectRefractEffect effect(&device, reflection, bed);
    EXPECT_EQ(ReflectRefractEffect::classWide().technique().name(), "t2");
    const std::vector<std::string> lines = log.lines();
    // This assertion stops the test before lines.back() is called on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ReflectRefractEffect: Can't find \"Reflect\" variable\n");
    effect.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), bedTexture);
}
