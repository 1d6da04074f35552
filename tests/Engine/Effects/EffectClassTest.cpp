// The class-wide technique of each effect class: which technique a device
// gets, the stages and variable indices read from it, the log messages, and
// the sphere-map texture transform.
#include "Engine/Effects/EffectClassDescriptions.h"
#include "Engine/Effects/MaterialEffect.h"
#include "Engine/Effects/TextureTransforms.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::RecordingDevice;

namespace {

// One row per effect class: a function returning its description, the technique names expected
// with and without a cube environment map, the stage expected for each texture slot (indexed by
// slot), and variables that must stay unresolved.
struct ClassExpectation {
    const EffectClassDescription& (*description)();
    const char* withCube;    // technique chosen by a capable device
    const char* withoutCube; // ... when the environment map has no cube texture
    std::vector<DWORD> textureStages;
    // Variables the class sets that its chosen technique does not declare.
    std::vector<std::string> absent = {};
};

// For example, DiffuseEnvironmentEffect chooses "t0" with a cube map but "t1" without one.
// DiffuseEnvironmentAlphaEffect falls back to "tsphereenv".
const std::vector<ClassExpectation>& expectations() {
    static const std::vector<ClassExpectation> table{
        {DiffuseEffectDescription, "t0", "t0", {0}},
        {DiffuseAlphaEffectDescription, "t0", "t0", {0, 1}},
        {DiffuseLightEffectDescription, "t0", "t0", {0, 1}},
        {DiffuseEnvironmentEffectDescription, "t0", "t1", {0, 1}},
        {EnvironmentEffectDescription, "t0", "t0", {0}},
        {DiffuseEnvironmentAlphaEffectDescription, "t0", "tsphereenv", {0, 1, 0}},
        {DiffuseProjectionEffectDescription, "t0", "t0", {0, 1}, {"ATF"}},
        {DiffuseProjectionEnvironmentAlphaEffectDescription, "t0", "t1", {0, 1, 1, 0}},
        {CDiffuseLightEnvironmentEffectDescription, "t0", "t0", {0, 1, 1, 0}},
        {PondDiffuseEffectDescription, "t0", "t0", {0}},
        {ReflectRefractEffectDescription, "t0", "t0", {1, 0}},
    };
    return table;
}

// The validator reports zero passes and an error for every call, so no technique of any class can
// validate on this device.
void failEveryValidation(RecordingDevice& device) {
    device.setValidator([](const RecordingDevice&, DWORD* passes) {
        *passes = 0;
        return D3DERR_TOOMANYOPERATIONS;
    });
}

// A minimal material-facing effect over a class of the test's own.
class TestEffect final : public MaterialEffect {
public:
    // Constructing one is enough to make the shared class select a technique, as the tests below
    // rely on; the cube flag is passed through to MaterialEffect.
    TestEffect(EffectClass& effectClass, IDirect3DDevice8* pDevice, bool cube)
        : MaterialEffect(effectClass, pDevice, cube) {}
    void applyPass(IDirect3DDevice8* pDevice, UINT pass) override {
        // The guard means an effect whose class failed selection makes no device calls at all.
        if (effectClass().selected())
            effectClass().technique().applyPass(pDevice, pass);
    }
};

} // namespace

TEST(EffectClass, CapableDeviceChoosesTheFirstTechniqueAndRecordsStages) {
    for (const ClassExpectation& expected : expectations()) {
        // Each class is checked twice, with a cube map and without one, on a fresh device, class
        // and log capture each time.
        for (bool cube : {true, false}) {
            const EffectClassDescription& description = expected.description();
            SCOPED_TRACE(std::string(description.messageName) + (cube ? " cube" : " sphere"));
            RecordingDevice device;
            EffectClass effectClass(description);
            LogCapture log;
            effectClass.select(&device, cube);

            ASSERT_TRUE(effectClass.selected());
            const Technique& technique = effectClass.technique();
            EXPECT_EQ(technique.name(), cube ? expected.withCube : expected.withoutCube);
            EXPECT_EQ(effectClass.passCount(), technique.passes().size());
            // A device that validates the first technique leaves no log lines.
            EXPECT_TRUE(log.lines().empty());
            for (size_t slot = 0; slot < description.textures.size(); ++slot) {
                // at() throws if a table row lists fewer stages than the description has textures,
                // which gtest reports as a failure rather than reading past the vector.
                EXPECT_EQ(effectClass.textureStage(slot), expected.textureStages.at(slot)) << slot;
                const EffectVariable* variable =
                    technique.findVariable(effectClass.textureVariable(slot));
                ASSERT_NE(variable, nullptr);
                EXPECT_EQ(variable->name(), description.textures[slot].variable);
            }
            for (size_t slot = 0; slot < description.variables.size(); ++slot) {
                const std::string name = description.variables[slot];
                const EffectVariable* variable = technique.findVariable(effectClass.variable(slot));
                // A listed absent name, such as "ATF" for DiffuseProjectionEffect, must resolve to
                // no variable, and the loop moves on without checking a name.
                if (std::find(expected.absent.begin(), expected.absent.end(), name) !=
                    expected.absent.end()) {
                    EXPECT_EQ(variable, nullptr) << name;
                    continue;
                }
                ASSERT_NE(variable, nullptr) << name;
                EXPECT_EQ(variable->name(), name);
            }
        }
    }
}

TEST(EffectClass, ChoiceIsKeptForTheWholeRun) {
    RecordingDevice device;
    EffectClass effectClass(DiffuseEnvironmentEffectDescription());
    TestEffect first(effectClass, &device, false);
    // Without a cube map, DiffuseEnvironmentEffect settles on "t1", and that choice is stored in
    // the class.
    EXPECT_EQ(effectClass.technique().name(), "t1");

    // A later object with a cube map, even on a failing device, shares it.
    failEveryValidation(device);
    LogCapture log;
    // The second effect asks for a cube map on a device that now fails every validation, yet gets
    // "t1" with one pass and no log, so selection is not repeated once it has succeeded.
    TestEffect second(effectClass, &device, true);
    EXPECT_EQ(effectClass.technique().name(), "t1");
    EXPECT_EQ(second.passCount(), 1u);
    EXPECT_TRUE(log.lines().empty());
}

TEST(EffectClass, FailedSelectionIsLoggedAndRetried) {
    RecordingDevice device;
    failEveryValidation(device);
    EffectClass effectClass(DiffuseEffectDescription());
    {
        LogCapture log;
        TestEffect effect(effectClass, &device, true);
        EXPECT_FALSE(effectClass.selected());
        EXPECT_EQ(effect.passCount(), 0u);
        // Clearing first means any call recorded afterwards could only have come from applyPass.
        device.clearCalls();
        effect.applyPass(&device, 0);
        EXPECT_TRUE(device.calls().empty());
        // Each technique tried leaves one line before the class's own message.
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 5u); // four techniques, then the class's message
        EXPECT_EQ(lines.back(), "DiffuseEffect: no techniques were validated!\n");
    }

    // A failed selection is not remembered. Once the device validates every technique with one
    // pass, the next effect selects again and gets the first technique, "t0".
    device.setValidator([](const RecordingDevice&, DWORD* passes) {
        *passes = 1;
        return D3D_OK;
    });
    TestEffect next(effectClass, &device, true);
    EXPECT_TRUE(effectClass.selected());
    EXPECT_EQ(effectClass.technique().name(), "t0");
    EXPECT_EQ(next.passCount(), 1u);
}

TEST(EffectClass, IncompleteTechniqueIsNotAChoice) {
    // The technique text has no closing brace for the technique, so t0 is never offered for
    // validation. Only the class message is logged, with no per-technique line.
    const EffectClassDescription description{
        "DiffuseEffect", "tech t0 { pass p0 { Texture[0]=<Diff>; }", {{"Diff", "Diffuse"}}, {}};
    RecordingDevice device;
    EffectClass effectClass(description);
    LogCapture log;
    TestEffect effect(effectClass, &device, true);
    EXPECT_FALSE(effectClass.selected());
    EXPECT_EQ(effect.passCount(), 0u);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"DiffuseEffect: no techniques were validated!\n"});
}

// Pond classes may log per-technique validation lines but never the class-level "no techniques
// were validated" message. select is called here without a cube argument.
TEST(EffectClass, PondClassesDoNotLogAFailedSelection) {
    for (const auto description : {PondDiffuseEffectDescription, ReflectRefractEffectDescription}) {
        RecordingDevice device;
        failEveryValidation(device);
        EffectClass effectClass(description());
        LogCapture log;
        effectClass.select(&device);
        EXPECT_FALSE(effectClass.selected());
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.rfind("ValidateDevice on tech ", 0), 0u) << line;
    }
}

TEST(EffectClass, MissingVariablesAreLoggedAndLeftInert) {
    // The source binds Diff to Texture[2] and uses EnvAlpha only as a TexCoordIndex value;
    // "Environment" and the variable "DTCC" do not appear at all.
    const EffectClassDescription description{
        "DiffuseEnvironmentAlphaEffect",
        "tech t0 { pass p0 { Texture[2]=<Diff>; TexCoordIndex[2]=<EnvAlpha>; } }",
        {{"Diff", "Diffuse"}, {"EnvAlpha", "EnvAlpha"}, {"Env", "Environment"}},
        {"DTCC", "Diff"}};
    RecordingDevice device;
    EffectClass effectClass(description);
    LogCapture log;
    effectClass.select(&device);

    ASSERT_TRUE(effectClass.selected());
    // Only the two missing texture entries are logged, under their second names; the missing plain
    // variable "DTCC" leaves no line.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "DiffuseEnvironmentAlphaEffect: Can't find \"EnvAlpha\" variable\n",
                  "DiffuseEnvironmentAlphaEffect: Can't find \"Environment\" variable\n",
              }));
    // Diff is found at stage 2; the texture slots that were not found report stage 0.
    EXPECT_EQ(effectClass.textureStage(0), 2u);
    EXPECT_EQ(effectClass.textureStage(1), 0u);
    EXPECT_EQ(effectClass.textureStage(2), 0u);
    Technique& technique = effectClass.technique();
    // An unresolved entry gets the index variableCount(), one past the last real variable. The
    // setters below treat that index as inert.
    EXPECT_EQ(effectClass.textureVariable(1), technique.variableCount());
    EXPECT_EQ(effectClass.variable(0), technique.variableCount());
    EXPECT_EQ(effectClass.variable(1), 0u);

    // Setting an absent variable changes nothing.
    technique.setStateVariable(effectClass.variable(0), 3);
    technique.setTextureVariable(effectClass.textureVariable(2), nullptr);
    // Setting the absent variable to 3 and the absent texture to null leaves the pass's first
    // stage state at 0.
    EXPECT_EQ(technique.passes()[0].stageStates()[0].value, 0u);
}

// The sphere-map matrix maps a camera-space normal (x, y, z, 1) to u = 0.5 + 0.5x, v = 0.5 − 0.5y.
// For example, (−0.6, 0.8, 0) gives (0.2, 0.1), and (0, 0, −1) gives the centre (0.5, 0.5).
TEST(TextureTransforms, SphereMapTakesCameraSpaceNormalsToTheUnitSquare) {
    const D3DMATRIX m = sphereMapTextureMatrix();
    struct Normal {
        float x, y, z;
    };
    for (const Normal n :
         {Normal{0, 0, -1}, Normal{1, 0, 0}, Normal{-0.6f, 0.8f, 0}, Normal{0.3f, -0.4f, 0.866f}}) {
        // A generated camera-space vector enters as (x, y, z, 1).
        const float in[4] = {n.x, n.y, n.z, 1};
        float out[4] = {};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r)
                out[c] += in[r] * m.m[r][c];
        }
        EXPECT_FLOAT_EQ(out[0], 0.5f + 0.5f * n.x);
        EXPECT_FLOAT_EQ(out[1], 0.5f - 0.5f * n.y);
    }

    RecordingDevice device;
    // Stage 1 writes the D3DTS_TEXTURE1 transform, which must equal the matrix checked above,
    // element by element.
    EXPECT_EQ(setSphereMapTransform(&device, 1), D3D_OK);
    const D3DMATRIX& set = device.transform(D3DTS_TEXTURE1);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(set.m[r][c], m.m[r][c]) << r << c;
    }
    EXPECT_EQ(setIdentityTextureTransform(&device, 1), D3D_OK);
    // After the identity call, the matrix has 1 on the diagonal and 0 in the translation row,
    // replacing the sphere-map values.
    EXPECT_EQ(device.transform(D3DTS_TEXTURE1).m[0][0], 1.0f);
    EXPECT_EQ(device.transform(D3DTS_TEXTURE1).m[3][0], 0.0f);
}
