// ValidateStages: the judgement ValidateDevice makes of the stage states.
#include <host/caps_validation.h>

#include "platform/d3d8/AdapterInfo.h"
#include "platform/d3d8/AppState.h"
#include "platform/d3d8/Caps.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from the stage states of a freshly reset app state, with no texture bound on
// any stage. Both caps sets come from one adapter description; m_reduced differs only by passing
// true to MakeDeviceCaps.
class CapsValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d8gl::AppState state;
        d3d8gl::ResetAppState(state, true, 64, 64);
        // Copies all 8 stages of default states so each test changes only what it sets.
        std::memcpy(m_stages, state.stageStates, sizeof m_stages);
        d3d8gl::AdapterInfo adapter;
        adapter.maxTextureSize = 2048;
        adapter.maxAnisotropy = 16;
        m_full = d3d8gl::MakeDeviceCaps(adapter, false);
        m_reduced = d3d8gl::MakeDeviceCaps(adapter, true);
    }
    // Sets the colour operation, both colour arguments, the alpha operation and the first alpha
    // argument of stage s. Every other state of that stage, and of the other stages, keeps its
    // value.
    void stage(DWORD s, DWORD colorOp, DWORD arg1, DWORD arg2, DWORD alphaOp = D3DTOP_SELECTARG1,
               DWORD alphaArg1 = D3DTA_TEXTURE) {
        m_stages[s][D3DTSS_COLOROP] = colorOp;
        m_stages[s][D3DTSS_COLORARG1] = arg1;
        m_stages[s][D3DTSS_COLORARG2] = arg2;
        m_stages[s][D3DTSS_ALPHAOP] = alphaOp;
        m_stages[s][D3DTSS_ALPHAARG1] = alphaArg1;
    }
    HRESULT validate(const D3DCAPS8& caps, DWORD* passes = nullptr) {
        // ValidateStages always gets a place to write its pass count; tests that check the count
        // pass their own variable.
        DWORD dummy = 99;
        return host::ValidateStages(caps, m_stages, m_bound, passes ? passes : &dummy);
    }
    DWORD m_stages[8][D3D_TEXTURESTAGESTATE_COUNT] = {};
    bool m_bound[8] = {};
    D3DCAPS8 m_full{}, m_reduced{};
};

} // namespace

// The defaults must pass under both caps sets, and the full caps report a single pass.
TEST_F(CapsValidationTest, DefaultStatesValidateInOnePass) {
    DWORD passes = 0;
    EXPECT_EQ(validate(m_full, &passes), D3D_OK);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(validate(m_reduced, &passes), D3D_OK);
}

TEST_F(CapsValidationTest, StagesBeyondTheBlendStageLimit) {
    stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    stage(1, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT);
    EXPECT_EQ(validate(m_reduced), D3D_OK);
    stage(2, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG2);
    DWORD passes = 7;
    // Reduced caps take two blending stages but not three, and a failure writes 0 passes over the
    // 7 put there first.
    EXPECT_EQ(validate(m_reduced, &passes), D3DERR_TOOMANYOPERATIONS);
    EXPECT_EQ(passes, 0u);
    EXPECT_EQ(validate(m_full), D3D_OK);
    // A disabled stage ends the chain: what follows it does not count.
    stage(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    EXPECT_EQ(validate(m_reduced), D3D_OK);
}

TEST_F(CapsValidationTest, TexturesBeyondTheSimultaneousLimit) {
    D3DCAPS8 caps = m_full;
    // With one simultaneous texture, stage 1 reads only diffuse and current and so adds no texture
    // until one is bound to it. BLENDTEXTUREALPHA reads texture alpha with no D3DTA_TEXTURE
    // argument and still counts.
    caps.MaxSimultaneousTextures = 1;
    stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    stage(1, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT);
    EXPECT_EQ(validate(caps), D3D_OK);
    m_bound[1] = true; // a texture set on an active stage counts
    EXPECT_EQ(validate(caps), D3DERR_TOOMANYOPERATIONS);
    m_bound[1] = false;
    stage(1, D3DTOP_BLENDTEXTUREALPHA, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
          D3DTA_CURRENT);
    EXPECT_EQ(validate(caps), D3DERR_TOOMANYOPERATIONS);
}

TEST_F(CapsValidationTest, OperationsOutsideTheCaps) {
    // DOTPRODUCT3 needs the full caps, BUMPENVMAP is refused by both, and LERP as an alpha
    // operation only by the reduced caps.
    stage(0, D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3D_OK);
    EXPECT_EQ(validate(m_reduced), D3DERR_UNSUPPORTEDCOLOROPERATION);
    stage(0, D3DTOP_BUMPENVMAP, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3DERR_UNSUPPORTEDCOLOROPERATION);
    stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_LERP);
    EXPECT_EQ(validate(m_reduced), D3DERR_UNSUPPORTEDALPHAOPERATION);
    // Colour-only operations are refused as alpha operations.
    stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATEALPHA_ADDCOLOR);
    EXPECT_EQ(validate(m_full), D3DERR_UNSUPPORTEDALPHAOPERATION);
}

TEST_F(CapsValidationTest, ArgumentsOutsideTheCaps) {
    // D3DTA_TEMP is accepted only by the full caps, and the value 7 by neither. Modifier flags on
    // a valid argument do not make it invalid. A result argument of D3DTA_TEMP fails the reduced
    // caps with a colour-argument error.
    stage(0, D3DTOP_MODULATE, D3DTA_TEMP, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3D_OK);
    EXPECT_EQ(validate(m_reduced), D3DERR_UNSUPPORTEDCOLORARG);
    stage(0, D3DTOP_MODULATE, 7, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3DERR_UNSUPPORTEDCOLORARG);
    // An argument the operation does not read is not judged.
    stage(0, D3DTOP_SELECTARG2, 7, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3D_OK);
    stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, 9);
    EXPECT_EQ(validate(m_full), D3DERR_UNSUPPORTEDALPHAARG);
    stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE,
          D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3D_OK);
    m_stages[0][D3DTSS_RESULTARG] = D3DTA_TEMP;
    EXPECT_EQ(validate(m_reduced), D3DERR_UNSUPPORTEDCOLORARG);
}

TEST_F(CapsValidationTest, FiltersOfTextureStages) {
    // An anisotropic min filter needs the full caps, while an anisotropic mip filter is refused
    // even by them.
    m_stages[0][D3DTSS_MINFILTER] = D3DTEXF_ANISOTROPIC;
    EXPECT_EQ(validate(m_full), D3D_OK);
    EXPECT_EQ(validate(m_reduced), D3DERR_UNSUPPORTEDTEXTUREFILTER);
    m_stages[0][D3DTSS_MINFILTER] = D3DTEXF_LINEAR;
    m_stages[0][D3DTSS_MIPFILTER] = D3DTEXF_ANISOTROPIC;
    EXPECT_EQ(validate(m_full), D3DERR_UNSUPPORTEDTEXTUREFILTER);
    // A stage that reads no texture has no filter to judge.
    stage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    EXPECT_EQ(validate(m_full), D3D_OK);
}
