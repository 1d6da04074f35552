// Techniques on a device: the calls a pass sends, validation pass by pass
// with its log line, and selection over full, reduced and failing devices.
#include "Engine/Effects/EffectScript.h"
#include "Engine/Effects/Scripts/ReflectRefractEffectScript.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <d3dx8core.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::RecordingDevice;

namespace {

// Pass p0 reads the placeholders <ATF>, <Diff> and <DTCC>, and pass p1 reads <Env>, so a technique
// parsed from this text has four variables that the tests fill by name. Pass p1 also names NULL as
// a texture directly.
const char kTwoPasses[] = "tech two {\n"
                          "  pass p0 {\n"
                          "    TextureFactor=<ATF>;\n"
                          "    ColorOp[0]=SelectArg1; ColorArg1[0]=Texture;\n"
                          "    Texture[0]=<Diff>; TexCoordIndex[0]=<DTCC>;\n"
                          "    ColorOp[1]=Disable;\n"
                          "  }\n"
                          "  pass p1 {\n"
                          "    AlphaBlendEnable=True; SrcBlend=SrcAlpha; DestBlend=InvSrcAlpha;\n"
                          "    ColorOp[0]=Add; ColorArg1[0]=Texture; ColorArg2[0]=Current;\n"
                          "    Texture[0]=NULL; Texture[1]=<Env>;\n"
                          "    ColorOp[1]=Disable;\n"
                          "  }\n"
                          "}\n";

// Returns a copy of the first parsed technique. The EXPECT reports any parse error text, and at(0)
// throws if the script yields no technique.
Technique parsedTechnique(std::string_view text) {
    EffectScript script;
    EXPECT_EQ(script.parseScript(text), "");
    return script.techniques().at(0);
}

// The buffer starts zeroed, so the result is empty if nothing is written. Tests build the expected
// log lines from this text rather than from a fixed string.
std::string errorText(HRESULT hr) {
    char text[200] = {};
    D3DXGetErrorString(hr, text, sizeof(text));
    return text;
}

// Collects the technique names in the order the script lists them, so a test can check what
// parsing produced.
std::vector<std::string> names(const EffectScript& script) {
    std::vector<std::string> result;
    for (const Technique& technique : script.techniques())
        result.push_back(technique.name());
    return result;
}

} // namespace

TEST(TechniqueOnDevice, ApplyPassSendsItsEntriesInOrder) {
    RecordingDevice device;
    IDirect3DTexture8* texture = nullptr;
    // The texture comes from the recording device, so the device can name it in its call log and
    // count it among live objects at the end.
    ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);

    Technique technique = parsedTechnique(kTwoPasses);
    // variableIndex looks up each placeholder by name. The values 0x80000000 for ATF and 1 for
    // DTCC come back as the texture factor and TEXCOORDINDEX checked after pass 0.
    technique.setStateVariable(technique.variableIndex("ATF"), 0x80000000);
    technique.setStateVariable(technique.variableIndex("DTCC"), 1);
    technique.setTextureVariable(technique.variableIndex("Diff"), texture);
    technique.setTextureVariable(technique.variableIndex("Env"), texture);

    // Dropping the creation call leaves only what applyPass sends.
    device.clearCalls();
    technique.applyPass(&device, 1);
    const std::string tex = device.nameOf(texture);
    // The numbers are the Direct3D 8 values of SrcAlpha (5), InvSrcAlpha (6), Add (7), Texture
    // (2), Current (1) and Disable (1). The script writes ColorOp[1] after the textures, but the
    // expected list puts it before them. So the pass must send render states, then stage states,
    // then textures, each group in script order.
    EXPECT_EQ(device.calls(), (std::vector<std::string>{
                                  "SetRenderState(ALPHABLENDENABLE, 1)",
                                  "SetRenderState(SRCBLEND, 5)",
                                  "SetRenderState(DESTBLEND, 6)",
                                  "SetTextureStageState(0, COLOROP, 7)",
                                  "SetTextureStageState(0, COLORARG1, 2)",
                                  "SetTextureStageState(0, COLORARG2, 1)",
                                  "SetTextureStageState(1, COLOROP, 1)",
                                  "SetTexture(0, NULL)",
                                  "SetTexture(1, " + tex + ")",
                              }));

    device.clearCalls();
    // Pass 0 must send 1 render state, 4 stage states (COLOROP, COLORARG1 and TEXCOORDINDEX on
    // stage 0, COLOROP on stage 1) and 1 texture. The variable values set above stand in for the
    // placeholders.
    technique.applyPass(&device, 0);
    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0x80000000u);
    EXPECT_EQ(device.stageState(0, D3DTSS_COLOROP), DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(device.stageState(0, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(device.texture(0), texture);
    EXPECT_EQ(device.countCalls("SetRenderState("), 1u);
    EXPECT_EQ(device.countCalls("SetTextureStageState("), 4u);
    EXPECT_EQ(device.countCalls("SetTexture("), 1u);

    device.clearCalls();
    // Index 2 is past the last pass, and the expectation is that nothing at all reaches the
    // device.
    technique.applyPass(&device, 2);
    EXPECT_TRUE(device.calls().empty());

    // Both stages are unbound before the texture's one reference is released, so any live object
    // left is reported by leakReport.
    device.SetTexture(0, nullptr);
    device.SetTexture(1, nullptr);
    texture->Release();
    EXPECT_EQ(device.liveObjectCount(), 0u) << device.leakReport();
}

TEST(TechniqueOnDevice, ValidateAppliesEachPassAndLogsTheFirstFailure) {
    RecordingDevice device;
    std::vector<DWORD> colorOpsSeen;
    // The validator sees the device state at the moment of each call, so recording stage 0's
    // COLOROP shows which pass had just been applied. Only its second call fails.
    device.setValidator([&](const RecordingDevice& d, DWORD* passes) {
        colorOpsSeen.push_back(d.stageState(0, D3DTSS_COLOROP));
        *passes = 1;
        return colorOpsSeen.size() == 2 ? D3DERR_TOOMANYOPERATIONS : D3D_OK;
    });
    const Technique technique = parsedTechnique(kTwoPasses);

    LogCapture log;
    EXPECT_FALSE(technique.validate(&device));
    // Exactly two colour ops seen means validate applied and checked pass 0, then applied and
    // checked pass 1, and stopped at that failure.
    EXPECT_EQ(colorOpsSeen, (std::vector<DWORD>{D3DTOP_SELECTARG1, D3DTOP_ADD}));
    const std::string error = errorText(D3DERR_TOOMANYOPERATIONS);
    // Guards against an empty error text letting the expected line match by accident.
    EXPECT_FALSE(error.empty());
    // One line, naming the technique and giving the D3DX text of the failing code.
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "ValidateDevice on tech two failed(Error: " + error + ")\n"});

    // A fresh capture, so only lines from the second run are counted.
    LogCapture quiet;
    EXPECT_TRUE(technique.validate(&device)); // the third and fourth calls pass
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(TechniqueOnDevice, SelectionFollowsTheDeviceCaps) {
    EffectScript script;
    EXPECT_EQ(script.parseScript(kReflectRefractEffectScript), "");
    // Selection below tries the techniques in this order, as the per-technique log lines in the
    // later tests show.
    ASSERT_EQ(names(script), (std::vector<std::string>{"t0", "t1", "t2"}));

    {
        RecordingDevice full;
        LogCapture log;
        // With full caps the first technique validates, so it is taken and nothing is logged.
        const Technique chosen = script.selectTechnique(&full);
        EXPECT_EQ(chosen.name(), "t0");
        EXPECT_TRUE(chosen.complete());
        EXPECT_TRUE(log.lines().empty());
    }
    {
        // Two stages only: the three-stage look fails and the next one is taken.
        RecordingDevice reduced;
        reduced.useReducedCaps();
        LogCapture log;
        const Technique chosen = script.selectTechnique(&reduced);
        EXPECT_EQ(chosen.name(), "t1");
        EXPECT_TRUE(chosen.complete());
        // t0 fails once on the two-stage device and is logged, and t1, which validates, is taken.
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"ValidateDevice on tech t0 failed(Error: " +
                                           errorText(D3DERR_TOOMANYOPERATIONS) + ")\n"});
    }
}

TEST(TechniqueOnDevice, SelectionSkipsExcludedTechniquesAfterValidatingThem) {
    EffectScript script;
    script.parseScript(kReflectRefractEffectScript);
    // Exclusion does not stop validation: t0 is still validated on the device, fails and is
    // logged. Exclusion only bars it from being chosen.
    script.excludeTechnique("t0");
    script.excludeTechnique("T1"); // names are exact
    RecordingDevice device;
    int validations = 0;
    device.setValidator([&](const RecordingDevice&, DWORD* passes) {
        *passes = 1;
        // Only the first call fails, so t0 fails and every later validation passes.
        return ++validations == 1 ? D3DERR_UNSUPPORTEDCOLOROPERATION : D3D_OK;
    });

    LogCapture log;
    EXPECT_EQ(script.selectTechnique(&device).name(), "t1");
    // Two calls, for t0 and then t1. Taking t1 ends the search, so t2 is not validated.
    EXPECT_EQ(validations, 2);
    EXPECT_EQ(log.lines().size(), 1u); // the excluded t0 still failed on the device

    // Once all three are excluded, none may be chosen even though the validator now passes. The
    // result is an unnamed, incomplete technique.
    script.excludeTechnique("t1");
    script.excludeTechnique("t2");
    const Technique none = script.selectTechnique(&device);
    EXPECT_EQ(none.name(), "");
    EXPECT_FALSE(none.complete());
}

TEST(TechniqueOnDevice, SelectionWithNoValidTechniqueIsEmpty) {
    EffectScript script;
    script.parseScript(kReflectRefractEffectScript);
    RecordingDevice device;
    // Every validation fails and reports zero passes.
    device.setValidator([](const RecordingDevice&, DWORD* passes) {
        *passes = 0;
        return D3DERR_UNSUPPORTEDALPHAARG;
    });

    LogCapture log;
    const Technique chosen = script.selectTechnique(&device);
    // When nothing validates, selection returns a default technique with no name, no passes and no
    // variables.
    EXPECT_EQ(chosen.name(), "");
    EXPECT_TRUE(chosen.passes().empty());
    EXPECT_EQ(chosen.variableCount(), 0u);
    EXPECT_FALSE(chosen.complete());
    const std::string error = errorText(D3DERR_UNSUPPORTEDALPHAARG);
    // Each failure is logged, one line per technique, in script order.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ValidateDevice on tech t0 failed(Error: " + error + ")\n",
                               "ValidateDevice on tech t1 failed(Error: " + error + ")\n",
                               "ValidateDevice on tech t2 failed(Error: " + error + ")\n",
                           }));
}
