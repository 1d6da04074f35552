// Each material effect class draws one quad on the OpenGL device with solid
// textures, and the pixels are checked against the combination its chosen
// technique describes: diffuse times vertex colour, light maps at double
// brightness, reflections blended through the environment alpha.
#include "Engine/Effects/CDiffuseLightEnvironmentEffect.h"
#include "Engine/Effects/DiffuseAlphaEffect.h"
#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/Effects/DiffuseEnvironmentAlphaEffect.h"
#include "Engine/Effects/DiffuseEnvironmentEffect.h"
#include "Engine/Effects/DiffuseLightEffect.h"
#include "Engine/Effects/DiffuseProjectionEffect.h"
#include "Engine/Effects/DiffuseProjectionEnvironmentAlphaEffect.h"
#include "Engine/Effects/EnvironmentEffect.h"
#include "tests/Engine/Effects/FakeEffectMap.h"
#include "tests/platform/d3d8/DeviceFixture.h"

namespace {

// Channels on the 0–255 scale, kept as unrounded floats until expectCentre rounds them.
struct Colour {
    float r, g, b;
};

// Drops the alpha byte and reads red, green and blue from an ARGB colour; for example, 0xFFC86432
// gives (200, 100, 50).
Colour Of(D3DCOLOR c) {
    return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
}
// Multiplies channel by channel, divides by 255, applies the scale and caps at 255. For example,
// diffuse (200, 100, 50) times vertex (128, 255, 192) gives about (100.4, 100, 37.6).
Colour Modulate(Colour a, Colour b, float scale = 1.0f) {
    const auto one = [scale](float x, float y) { return std::min(255.0f, x * y / 255 * scale); };
    return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}
// Source-alpha blending over what is in the back buffer.
Colour Blend(Colour source, Colour destination, float alpha) {
    // An alpha of 128 gives a weight of about 0.502, so the source and the destination count
    // almost equally.
    const float a = alpha / 255;
    return {source.r * a + destination.r * (1 - a), source.g * a + destination.g * (1 - a),
            source.b * a + destination.b * (1 - a)};
}

// Solid texels used by the tests. Only kHalfAlphaTexel has a partial alpha, 0x80, which is the 128
// the blend expectations pass to Blend.
constexpr D3DCOLOR kDiffuseTexel = 0xFFC86432;
constexpr D3DCOLOR kVertexColour = 0xFF80FFC0;
constexpr D3DCOLOR kLightTexel = 0xFF608040;
constexpr D3DCOLOR kHalfAlphaTexel = 0x80FFFFFF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// Draws on the fixture's device and reads back its pixels. The four fake maps are shared by every
// test and are refilled in SetUp.
class MaterialEffectPixelTest : public DeviceTest {
protected:
    // The classes are reset first so that each test's effect picks its technique again and does
    // not inherit a choice made by an earlier test. The final clear to opaque black is the
    // destination that the blend expectations assume.
    void SetUp() override {
        DeviceTest::SetUp();
        resetClasses();
        diffuseTexture = makeSolidTexture(kDiffuseTexel);
        lightTexture = makeSolidTexture(kLightTexel);
        maskTexture = makeSolidTexture(kHalfAlphaTexel);
        diffuse.current = diffuseTexture;
        light.current = lightTexture;
        mask.current = maskTexture;
        // All four maps ask for wrap addressing, so the solid textures sample the same way
        // wherever the coordinates land.
        environment.addressMarker = D3DTADDRESS_WRAP;
        diffuse.addressMarker = light.addressMarker = mask.addressMarker = D3DTADDRESS_WRAP;
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    // Stages are unbound before the textures are released, so no stage still points at a released
    // texture when the next test starts.
    void TearDown() override {
        resetClasses();
        for (DWORD stage = 0; stage < 4; ++stage)
            m_device->SetTexture(stage, nullptr);
        // The null check is needed because sphere and cube are created only by the tests that use
        // them.
        for (IUnknown* object : std::initializer_list<IUnknown*>{diffuseTexture, lightTexture,
                                                                 maskTexture, cube, sphere})
            if (object)
                object->Release();
        DeviceTest::TearDown();
    }

    // Classes keep their technique choice between objects, so they are reset both before and after
    // each test.
    static void resetClasses() {
        for (EffectClass* effectClass :
             {&DiffuseEffect::classWide(), &DiffuseAlphaEffect::classWide(),
              &DiffuseLightEffect::classWide(), &DiffuseEnvironmentEffect::classWide(),
              &EnvironmentEffect::classWide(), &DiffuseEnvironmentAlphaEffect::classWide(),
              &DiffuseProjectionEffect::classWide(),
              &DiffuseProjectionEnvironmentAlphaEffect::classWide(),
              &CDiffuseLightEnvironmentEffect::classWide()})
            effectClass->reset();
    }

    // A cube map of one colour on every face, held by the environment map.
    void useCube(D3DCOLOR colour) {
        // A 2×2 cube with a single level, enough for any reflection direction to sample the same
        // colour.
        ASSERT_EQ(m_device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube),
                  D3D_OK);
        for (int face = 0; face < 6; ++face) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0),
                      D3D_OK);
            // Rows are stepped by Pitch rather than by two texels, because the locked rows may be
            // padded.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                             y * locked.Pitch)[x] = colour;
            cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
        }
        environment.cube = cube;
    }

    // Every pass of the effect over a screen-space quad in the vertex colour.
    void drawScreen(MaterialEffect& effect, D3DCOLOR vertexColour) {
        // An effect with no validated technique has zero passes; drawing it would leave the black
        // clear, so the test stops here instead.
        ASSERT_GT(effect.passCount(), 0u);
        for (UINT pass = 0; pass < effect.passCount(); ++pass) {
            // Each pass sets its own states before the quad is drawn; the quad is drawn once per
            // pass.
            effect.applyPass(m_device, pass);
            drawFullQuad(vertexColour);
        }
    }
    // Every pass over a quad facing the camera, for the stages that generate
    // coordinates from camera-space normals and positions; unlit, so its
    // colour is white.
    void drawMesh(MaterialEffect& effect) {
        ASSERT_GT(effect.passCount(), 0u);
        for (UINT pass = 0; pass < effect.passCount(); ++pass) {
            effect.applyPass(m_device, pass);
            drawMeshQuad(-1, -1, 1, 1, 0.5f, {0, 0, -1});
        }
    }
    // Rounds each channel to the nearest integer and allows a difference of 3 per channel for
    // filtering and precision.
    void expectCentre(Colour expected) {
        EXPECT_COLOR(pixel(kSize / 2, kSize / 2), int(expected.r + 0.5f), int(expected.g + 0.5f),
                     int(expected.b + 0.5f), 3);
    }

    // These stay null until they are made, so TearDown releases only what exists.
    IDirect3DTexture8* diffuseTexture = nullptr;
    IDirect3DTexture8* lightTexture = nullptr;
    IDirect3DTexture8* maskTexture = nullptr;
    IDirect3DTexture8* sphere = nullptr;
    IDirect3DCubeTexture8* cube = nullptr;
    FakeEffectMap diffuse, light, mask, environment;
};

} // namespace

// Traced: (200, 100, 50) × (128, 255, 192) / 255 gives about (100, 100, 38).
TEST_F(MaterialEffectPixelTest, DiffuseIsTheTextureTimesTheVertexColour) {
    DiffuseEffect effect(m_device, diffuse);
    drawScreen(effect, kVertexColour);
    expectCentre(Modulate(Of(kDiffuseTexel), Of(kVertexColour)));
}

// The blend states are set on the device directly, and the mask's alpha of 128 is expected to
// blend the modulated colour over the black clear, giving about (50, 50, 19).
TEST_F(MaterialEffectPixelTest, DiffuseAlphaTakesItsAlphaFromTheMask) {
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DiffuseAlphaEffect effect(m_device, diffuse, mask);
    drawScreen(effect, kVertexColour);
    expectCentre(Blend(Modulate(Of(kDiffuseTexel), Of(kVertexColour)), {0, 0, 0}, 128));
}

// The diffuse times the vertex colour, about (100.4, 100, 37.6), is then multiplied by the light
// texel (96, 128, 64) and doubled, giving about (76, 100, 19).
TEST_F(MaterialEffectPixelTest, LightMapsLightAtDoubleBrightness) {
    DiffuseLightEffect effect(m_device, diffuse, light);
    drawScreen(effect, kVertexColour);
    expectCentre(Modulate(Modulate(Of(kDiffuseTexel), Of(kVertexColour)), Of(kLightTexel), 2));
}

// The mesh is unlit white, so only the texel and the cube count: (200, 100, 50) × (64, 128, 255) /
// 255 × 2 is about (100, 100, 100).
TEST_F(MaterialEffectPixelTest, CubeReflectionDoublesOverTheDiffuse) {
    useCube(0xFF4080FF);
    DiffuseEnvironmentEffect effect(m_device, diffuse, environment);
    drawMesh(effect);
    expectCentre(Modulate(Of(kDiffuseTexel), Of(0xFF4080FF), 2));
}

// With no cube set, the reflection comes from environment.first, and the expected colour is the
// same as for the cube.
TEST_F(MaterialEffectPixelTest, SphereMapReflectionWithoutCube) {
    sphere = makeSolidTexture(0xFF4080FF);
    environment.first = sphere;
    DiffuseEnvironmentEffect effect(m_device, diffuse, environment);
    drawMesh(effect);
    expectCentre(Modulate(Of(kDiffuseTexel), Of(0xFF4080FF), 2));
}

// The white quad times the cube colour (64, 100, 20), doubled, gives (128, 200, 40).
TEST_F(MaterialEffectPixelTest, EnvironmentAloneIsTheCubeDoubled) {
    useCube(0xFF406414);
    EnvironmentEffect effect(m_device, environment);
    drawMesh(effect);
    expectCentre(Modulate(Of(kWhite), Of(0xFF406414), 2));
}

// The cube (0, 0, 200) is blended over the diffuse (200, 100, 50) with weight 0.502, giving about
// (100, 50, 125).
TEST_F(MaterialEffectPixelTest, EnvironmentAlphaBlendsTheReflectionThroughTheMask) {
    useCube(0xFF0000C8);
    DiffuseEnvironmentAlphaEffect effect(m_device, diffuse, environment, mask);
    drawMesh(effect);
    expectCentre(Blend(Of(0xFF0000C8), Of(kDiffuseTexel), 128));
}

TEST_F(MaterialEffectPixelTest, ProjectionDoublesTheProjectedTexture) {
    DiffuseProjectionEffect effect(m_device, diffuse, light);
    drawMesh(effect);
    expectCentre(Modulate(Of(kDiffuseTexel), Of(kLightTexel), 2));
}

// The projected result, about (151, 100, 25), is the destination that the masked reflection blends
// over.
TEST_F(MaterialEffectPixelTest, ProjectionEnvironmentAlphaBlendsOverTheProjectedPass) {
    useCube(0xFF0000C8);
    DiffuseProjectionEnvironmentAlphaEffect effect(m_device, diffuse, light, environment, mask);
    drawMesh(effect);
    expectCentre(Blend(Of(0xFF0000C8), Modulate(Of(kDiffuseTexel), Of(kLightTexel), 2), 128));
}

// The white cube lit by the light texel reduces to the light colour (96, 128, 64). Blending it by
// the map alpha of 128 over the lit diffuse (150.6, 100.4, 25.1) gives about (123, 114, 45).
TEST_F(MaterialEffectPixelTest, LightEnvironmentBlendsTheLitReflectionByTheMapAlpha) {
    useCube(kWhite);
    diffuse.mapAlpha = 128;
    CDiffuseLightEnvironmentEffect effect(m_device, diffuse, light, environment);
    drawMesh(effect);
    const Colour lit = Modulate(Of(kDiffuseTexel), Of(kLightTexel), 2);
    expectCentre(Blend(Modulate(Of(kWhite), Of(kLightTexel)), lit, 128));
}
