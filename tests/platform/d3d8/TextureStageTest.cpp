// Every texture-stage operation and argument, each drawn once and read back.
#include "DeviceFixture.h"

#include <vector>

namespace {

// The inputs every case sees: a texture, the vertex colours and the factor.
constexpr D3DCOLOR kTexel = 0x96C86432;    // a 150, r 200, g 100, b 50
// Stage 0's diffuse input, and on stage 0 also the current colour.
constexpr D3DCOLOR kDiffuse = 0x806432FA;  // a 128, r 100, g 50, b 250
// Added to the result only when D3DRS_SPECULARENABLE is on.
constexpr D3DCOLOR kSpecular = 0x001A334D; // r 26, g 51, b 77
// Read through D3DTA_TFACTOR; its alpha 64 drives BlendFactorAlpha.
constexpr D3DCOLOR kFactor = 0x40FF8080;   // a 64, r 255, g 128, b 128

struct ColorCase {
    const char* name;
    DWORD op, arg1, arg2, arg0;
    // Expected 0..255 result. For example, Modulate gives 200·100/255 ≈ 78, and AddSigned gives
    // 200+100−128 = 172. Results are clamped, so Add's red 300 reads 255.
    int r, g, b;
};

// Expected values worked out from the Direct3D 8 formulas on 0..255 channels.
const std::vector<ColorCase> kColorCases = {
    {"SelectArg1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 200, 100, 50},
    {"SelectArg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 100, 50, 250},
    {"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 78, 20, 49},
    {"Modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 157, 39, 98},
    {"Modulate4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 255, 78, 196},
    {"Add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 255, 150, 255},
    {"AddSigned", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 172, 22, 172},
    {"AddSigned2x", D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 255, 45, 255},
    {"Subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 100, 50, 0},
    {"AddSmooth", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 222, 130, 251},
    {"BlendDiffuseAlpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 150, 75, 150},
    {"BlendTextureAlpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 159, 79, 132},
    {"BlendFactorAlpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 125, 63, 200},
    // On stage 0 the current colour is the diffuse colour.
    {"BlendCurrentAlpha", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 150, 75, 150},
    {"BlendTextureAlphaPM", D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 241, 121,
     153},
    {"ModulateAlphaAddColor", D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 255,
     129, 197},
    {"ModulateColorAddAlpha", D3DTOP_MODULATECOLOR_ADDALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 228,
     170, 199},
    {"ModulateInvAlphaAddColor", D3DTOP_MODULATEINVALPHA_ADDCOLOR, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0,
     200, 100, 255},
    {"ModulateInvColorAddAlpha", D3DTOP_MODULATEINVCOLOR_ADDALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0,
     172, 180, 255},
    {"DotProduct3", D3DTOP_DOTPRODUCT3, D3DTA_TFACTOR, D3DTA_TEXTURE, 0, 144, 144, 144},
    {"MultiplyAdd", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 255, 148, 177},
    {"Lerp", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, 200, 75, 150},
    {"TFactor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0, 255, 128, 128},
    {"Specular", D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_DIFFUSE, 0, 26, 51, 77},
    {"Complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0, 55, 155,
     205},
    {"AlphaReplicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0,
     150, 150, 150},
    {"ComplementOfAlpha", D3DTOP_SELECTARG1,
     D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT, D3DTA_TEXTURE, 0, 127, 127, 127},
    {"CurrentOnStage0IsDiffuse", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, 0, 100, 50, 250},
};

struct AlphaCase {
    const char* name;
    DWORD op, arg1, arg2;
    // Expected stage 0 alpha. For example, Subtract gives 150−64 = 86, Modulate gives 150·128/255
    // ≈ 75 and Complement gives 255−150 = 105.
    int alpha;
};

const std::vector<AlphaCase> kAlphaCases = {
    {"SelectArg1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 150},
    {"SelectArg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 128},
    {"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 75},
    {"Add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 255},
    {"Subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_TFACTOR, 86},
    {"TFactor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 64},
    {"Complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 105},
    // With the colour operation on, a disabled alpha operation passes the
    // current alpha on: on stage 0 the diffuse alpha.
    {"Disable", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 128},
};

class TextureStageTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Runs after the base SetUp, which creates m_device.
        m_texture = makeSolidTexture(kTexel);
        m_device->SetTexture(0, m_texture);
        m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    }
    void TearDown() override {
        // The texture is unbound before Release so the device holds no reference to it.
        m_device->SetTexture(0, nullptr);
        if (m_texture)
            m_texture->Release();
        DeviceTest::TearDown();
    }
    Rgba drawAndRead() {
        // Clearing to opaque black each time keeps a stale draw from passing a later case.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        drawQuad(0, 0, 8, 8, kDiffuse, 0, 0, 1, 1, 0.5f, kSpecular);
        // The centre of the 8x8 quad, away from its edges.
        return pixel(4, 4);
    }
    // Stage 1 shows stage 0's alpha as a grey level.
    void showAlphaOnStage1() {
        setColorOp(1, D3DTOP_SELECTARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE);
        setAlphaOp(1, D3DTOP_SELECTARG1, D3DTA_CURRENT);
    }
    IDirect3DTexture8* m_texture = nullptr;
};

} // namespace

TEST_F(TextureStageTest, ColorOperationsAndArguments) {
    for (const ColorCase& c : kColorCases) {
        SCOPED_TRACE(c.name);
        setColorOp(0, c.op, c.arg1, c.arg2);
        // Set for every case so an arg0 left by an earlier case does not carry over; MultiplyAdd
        // and Lerp read it. MultiplyAdd's green is 128 + 100·50/255 ≈ 148, and Lerp's green is
        // 128/255·100 + 127/255·50 ≈ 75.
        m_device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
        // A tolerance of 2 absorbs rounding in the blend arithmetic.
        EXPECT_COLOR(drawAndRead(), c.r, c.g, c.b, 2);
    }
}

TEST_F(TextureStageTest, AlphaOperationsAndArguments) {
    // The colour operation must be on for the alpha operation to run.
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    showAlphaOnStage1();
    for (const AlphaCase& c : kAlphaCases) {
        SCOPED_TRACE(c.name);
        setAlphaOp(0, c.op, c.arg1, c.arg2);
        EXPECT_COLOR(drawAndRead(), c.alpha, c.alpha, c.alpha, 2);
    }
}

TEST_F(TextureStageTest, DotProductGoesToAlphaToo) {
    // Each channel is mapped to −1..1. Factor red 255 becomes 1 and texel red 200 becomes about
    // 0.57, while the two factor channels near 128 add almost nothing, so the dot is about 0.565,
    // or 144, in every channel.
    setColorOp(0, D3DTOP_DOTPRODUCT3, D3DTA_TFACTOR, D3DTA_TEXTURE);
    setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    showAlphaOnStage1();
    EXPECT_COLOR(drawAndRead(), 144, 144, 144, 2);
}

TEST_F(TextureStageTest, FirstDisabledColorStageEndsTheChain) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    // A disabled colour stage stops the chain there, so stage 2 never runs.
    setColorOp(1, D3DTOP_DISABLE, D3DTA_DIFFUSE);
    // Stage 2 would turn the colour into the diffuse one if it ran.
    setColorOp(2, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    setAlphaOp(2, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    EXPECT_COLOR(drawAndRead(), 200, 100, 50, 2);

    // With stage 0 disabled no stage runs, and the diffuse colour reaches the target.
    setColorOp(0, D3DTOP_DISABLE, D3DTA_TEXTURE);
    EXPECT_COLOR(drawAndRead(), 100, 50, 250, 2);
}

TEST_F(TextureStageTest, LaterStagesSeeTheCurrentResult) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setColorOp(1, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT);
    setAlphaOp(1, D3DTOP_SELECTARG1, D3DTA_CURRENT);
    // The diffuse colour times stage 0's texel, the same product as the Modulate case.
    EXPECT_COLOR(drawAndRead(), 78, 20, 49, 2);
    // BLENDCURRENTALPHA on stage 1 reads stage 0's alpha (150).
    setColorOp(1, D3DTOP_BLENDCURRENTALPHA, D3DTA_CURRENT, D3DTA_DIFFUSE);
    // Red is 200·150/255 + 100·105/255 ≈ 159, blending current and diffuse by 150.
    EXPECT_COLOR(drawAndRead(), 159, 79, 132, 2);
}

TEST_F(TextureStageTest, ResultArgTempKeepsCurrentForLaterStages) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    // Stage 0 now writes to the temp register, leaving current as the diffuse colour.
    m_device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    setColorOp(1, D3DTOP_SELECTARG1, D3DTA_CURRENT);
    EXPECT_COLOR(drawAndRead(), 100, 50, 250, 2); // current is still the diffuse colour
    setColorOp(1, D3DTOP_SELECTARG1, D3DTA_TEMP);
    EXPECT_COLOR(drawAndRead(), 200, 100, 50, 2);
}

TEST_F(TextureStageTest, UnboundTextureReadsOpaqueBlack) {
    m_device->SetTexture(0, nullptr);
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    setAlphaOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    // A stage with no texture bound samples black with alpha 255.
    EXPECT_COLOR(drawAndRead(), 0, 0, 0, 0);
    showAlphaOnStage1();
    // That alpha of 255 shows as white through stage 1.
    EXPECT_COLOR(drawAndRead(), 255, 255, 255, 0);
}

TEST_F(TextureStageTest, SpecularIsAddedWhenEnabled) {
    setColorOp(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // The diffuse colour plus specular: 100+26 = 126, 50+51 = 101, and 250+77 clamps to 255.
    EXPECT_COLOR(drawAndRead(), 126, 101, 255, 2);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    EXPECT_COLOR(drawAndRead(), 100, 50, 250, 2);
}

TEST_F(TextureStageTest, DefaultStagesModulateTextureAndDiffuse) {
    // Without any stage setup, stage 0 modulates texture by diffuse, giving the same 78, 20, 49 as
    // the Modulate case.
    EXPECT_COLOR(drawAndRead(), 78, 20, 49, 2);
    DWORD value = 0;
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    m_device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value);
    // Each stage's default coordinate index is its own stage number.
    EXPECT_EQ(value, 3u);
    m_device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG1));
}
