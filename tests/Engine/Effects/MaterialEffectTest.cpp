// The nine material effect classes against the recording device: the
// technique each class selects with full and reduced caps, and what each
// pass sends (texture factor, textures, coordinate sets, set-ups, transforms).
#include "Engine/Effects/CDiffuseLightEnvironmentEffect.h"
#include "Engine/Effects/DiffuseAlphaEffect.h"
#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/Effects/DiffuseEnvironmentAlphaEffect.h"
#include "Engine/Effects/DiffuseEnvironmentEffect.h"
#include "Engine/Effects/DiffuseLightEffect.h"
#include "Engine/Effects/DiffuseProjectionEffect.h"
#include "Engine/Effects/DiffuseProjectionEnvironmentAlphaEffect.h"
#include "Engine/Effects/EnvironmentEffect.h"
#include "Engine/Effects/TextureTransforms.h"
#include "tests/Engine/Effects/FakeEffectMap.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::RecordingDevice;

namespace {

// The order here matches oneOfEach, so effects[i] and selectedNames()[i] refer to the same class.
EffectClass* const kClasses[] = {
    &DiffuseEffect::classWide(),
    &DiffuseAlphaEffect::classWide(),
    &DiffuseLightEffect::classWide(),
    &DiffuseEnvironmentEffect::classWide(),
    &EnvironmentEffect::classWide(),
    &DiffuseEnvironmentAlphaEffect::classWide(),
    &DiffuseProjectionEffect::classWide(),
    &DiffuseProjectionEnvironmentAlphaEffect::classWide(),
    &CDiffuseLightEnvironmentEffect::classWide(),
};

class MaterialEffectTest : public ::testing::Test {
protected:
    // Each map gets a distinct coordinate index and address mode, so a test can tell which map's
    // settings reached which stage.
    void SetUp() override {
        for (EffectClass* effectClass : kClasses)
            effectClass->reset();
        device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &diffuseTexture);
        device.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &secondTexture);
        device.CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &sphereTexture);
        device.CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cubeTexture);
        diffuse.current = diffuseTexture;
        diffuse.texCoordIndex = 2;
        other.current = secondTexture;
        other.texCoordIndex = 1;
        other.addressMarker = D3DTADDRESS_CLAMP;
        environment.first = sphereTexture;
        environment.cube = cubeTexture;
        environment.addressMarker = D3DTADDRESS_BORDER;
    }
    // Stages 0 and 1 are the only stages these tests bind, and they are cleared before the
    // textures are released.
    void TearDown() override {
        for (EffectClass* effectClass : kClasses)
            effectClass->reset();
        device.SetTexture(0, nullptr);
        device.SetTexture(1, nullptr);
        diffuseTexture->Release();
        secondTexture->Release();
        sphereTexture->Release();
        cubeTexture->Release();
    }

    // One object of each class, over this fixture's maps.
    std::vector<std::unique_ptr<MaterialEffect>> oneOfEach() {
        std::vector<std::unique_ptr<MaterialEffect>> effects;
        effects.push_back(std::make_unique<DiffuseEffect>(&device, diffuse));
        effects.push_back(std::make_unique<DiffuseAlphaEffect>(&device, diffuse, other));
        effects.push_back(std::make_unique<DiffuseLightEffect>(&device, diffuse, other));
        effects.push_back(
            std::make_unique<DiffuseEnvironmentEffect>(&device, diffuse, environment));
        effects.push_back(std::make_unique<EnvironmentEffect>(&device, environment));
        effects.push_back(
            std::make_unique<DiffuseEnvironmentAlphaEffect>(&device, diffuse, environment, other));
        effects.push_back(std::make_unique<DiffuseProjectionEffect>(&device, diffuse, other));
        effects.push_back(std::make_unique<DiffuseProjectionEnvironmentAlphaEffect>(
            &device, diffuse, other, environment, other));
        effects.push_back(
            std::make_unique<CDiffuseLightEnvironmentEffect>(&device, diffuse, other, environment));
        return effects;
    }

    // A dash marks a class that selected no technique, so the expected lists cover all nine
    // classes.
    std::vector<std::string> selectedNames() const {
        std::vector<std::string> names;
        for (EffectClass* effectClass : kClasses)
            names.push_back(effectClass->selected() ? effectClass->technique().name() : "-");
        return names;
    }

    // This works because the texture transform states are consecutive values after D3DTS_TEXTURE0.
    const D3DMATRIX& textureMatrix(DWORD stage) const {
        return device.transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage));
    }

    RecordingDevice device;
    IDirect3DTexture8* diffuseTexture = nullptr;
    IDirect3DTexture8* secondTexture = nullptr;
    IDirect3DTexture8* sphereTexture = nullptr;
    IDirect3DCubeTexture8* cubeTexture = nullptr;
    FakeEffectMap diffuse, other, environment;
};

// Exact comparison is used because the compared matrices contain only values that are stored
// unchanged, such as 0, 1, 0.25 and 0.5.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    return m;
}

} // namespace

// Index 5 is DiffuseEnvironmentAlphaEffect and index 8 is CDiffuseLightEnvironmentEffect; these
// are the two classes whose first technique is expected to have two passes.
TEST_F(MaterialEffectTest, FullCapsSelectTheFirstTechniqueOfEveryClass) {
    LogCapture log;
    auto effects = oneOfEach();
    EXPECT_EQ(selectedNames(),
              (std::vector<std::string>{"t0", "t0", "t0", "t0", "t0", "t0", "t0", "t0", "t0"}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(effects[5]->passCount(), 2u);
    EXPECT_EQ(effects[8]->passCount(), 2u);
}

// With the cube taken away, indexes 3, 5 and 7 choose a sphere-map technique, and the other
// classes stay on t0.
TEST_F(MaterialEffectTest, WithoutCubeTheReflectionClassesTakeTheirSphereMapTechnique) {
    environment.cube = nullptr;
    auto effects = oneOfEach();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"t0", "t0", "t0", "t1", "t0", "tsphereenv",
                                                         "t0", "t1", "t0"}));
    // Later objects share the first object's choice, cube or not.
    environment.cube = cubeTexture;
    // Built after the choice was made, so it does not choose again even though a cube is present
    // now.
    DiffuseEnvironmentEffect later(&device, diffuse, environment);
    EXPECT_EQ(DiffuseEnvironmentEffect::classWide().technique().name(), "t1");
}

// A two-stage card without cube maps or projected coordinates.
static HRESULT ValidateWithoutCubesOrProjection(const RecordingDevice& device, DWORD* passes) {
    *passes = 0;
    // Ends as the count of stages before the first one whose colour operation is disabled.
    DWORD active = 0;
    for (; active < D3D_MAX_TEXTURE_STAGES; ++active) {
        if (device.stageState(active, D3DTSS_COLOROP) == D3DTOP_DISABLE)
            break;
        // The high word of D3DTSS_TEXCOORDINDEX holds the coordinate generation mode. A reflection
        // vector needs cube maps, and the projected flag needs projection, so both are rejected.
        const DWORD generation = device.stageState(active, D3DTSS_TEXCOORDINDEX) & 0xFFFF0000u;
        if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ||
            (device.stageState(active, D3DTSS_TEXTURETRANSFORMFLAGS) & D3DTTFF_PROJECTED) != 0)
            return D3DERR_UNSUPPORTEDTEXTUREFILTER;
    }
    // More than two enabled stages is refused. For example, a three-stage technique gets
    // D3DERR_TOOMANYOPERATIONS and *passes stays 0.
    if (active > 2)
        return D3DERR_TOOMANYOPERATIONS;
    *passes = 1;
    return D3D_OK;
}

// The validator rejects the techniques that need cubes, projection or a third stage, so each class
// falls back to a later technique or to none.
TEST_F(MaterialEffectTest, ReducedCapsFallBackAndLogEachRejectedTechnique) {
    device.useReducedCaps();
    device.setValidator(ValidateWithoutCubesOrProjection);
    LogCapture log;
    auto effects = oneOfEach();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"t0", "t0", "t0", "t1", "-", "tsphereenv",
                                                         "-", "t2", "t1"}));
    const std::vector<std::string> lines = log.lines();
    // rfind(prefix, 0) == 0 checks that a line begins with the prefix, on lines that LogCapture
    // has already stripped of their time.
    const auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    // Six t0 failures, one for each of the six classes (indexes 3 to 8) that did not end on t0.
    EXPECT_EQ(count("ValidateDevice on tech t0 failed(Error: "), 6);
    EXPECT_EQ(count("ValidateDevice on tech t1 failed(Error: "), 2);
    EXPECT_EQ(count("EnvironmentEffect: no techniques were validated!"), 1);
    EXPECT_EQ(count("DiffuseProjectionEffect: no techniques were validated!"), 1);
    // The class that falls back to t1 logs one line for each of the three variables it cannot
    // find.
    EXPECT_EQ(count("CDiffuseLightEnvironmentEffect: Can't find \"Light\" variable"), 1);
    EXPECT_EQ(count("CDiffuseLightEnvironmentEffect: Can't find \"Light2\" variable"), 1);
    EXPECT_EQ(count("CDiffuseLightEnvironmentEffect: Can't find \"Environment\" variable"), 1);

    // A class without technique draws no passes and sends nothing.
    EXPECT_EQ(effects[4]->passCount(), 0u);
    // Only the calls made by the two applyPass calls below are recorded.
    device.clearCalls();
    // Indexes 4 and 6 are the two classes left without a technique. Pass 0 is asked for even
    // though passCount is 0, to show that nothing is sent.
    effects[4]->applyPass(&device, 0);
    effects[6]->applyPass(&device, 0);
    EXPECT_EQ(device.calls(), std::vector<std::string>{});
}

// A map alpha of 128 is expected in the top byte of the texture factor, with RGB zero, giving
// 0x80000000.
TEST_F(MaterialEffectTest, DiffuseClassesSendFactorTexturesAndCoordinatesThenSetUpTheirMaps) {
    diffuse.mapAlpha = 128;
    DiffuseEffect plain(&device, diffuse);
    plain.applyPass(&device, 0);
    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0x80000000u);
    EXPECT_EQ(device.texture(0), diffuseTexture);
    EXPECT_EQ(device.stageState(0, D3DTSS_TEXCOORDINDEX), 2u);
    // The set-up runs after the pass, so its address mode wins.
    EXPECT_EQ(device.stageState(0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_MIRROR));

    // The two classes that put the second map on stage 1 with that map's own coordinate index and
    // address mode.
    const std::function<std::unique_ptr<MaterialEffect>()> twoMapClasses[] = {
        [&] { return std::make_unique<DiffuseAlphaEffect>(&device, diffuse, other); },
        [&] { return std::make_unique<DiffuseLightEffect>(&device, diffuse, other); },
    };
    for (const auto& make : twoMapClasses) {
        // The records are cleared because `plain` already set up `diffuse`, and the expectations
        // count only this effect's set-ups.
        diffuse.appliedStages.clear();
        other.appliedStages.clear();
        auto effect = make();
        effect->applyPass(&device, 0);
        EXPECT_EQ(device.texture(0), diffuseTexture);
        EXPECT_EQ(device.texture(1), secondTexture);
        EXPECT_EQ(device.stageState(1, D3DTSS_TEXCOORDINDEX), 1u);
        EXPECT_EQ(device.stageState(1, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
        EXPECT_EQ(diffuse.appliedStages, std::vector<DWORD>{0});
        EXPECT_EQ(other.appliedStages, std::vector<DWORD>{1});
    }
}

TEST_F(MaterialEffectTest, ReflectionUsesTheCubeWithIdentityOrTheSphereMap) {
    // A scrolling map left its matrix on stage 1.
    D3DMATRIX scroll = Identity();
    // For 2D texture coordinates, row 2 of a texture matrix holds the translation, so this shifts
    // u by 0.25.
    scroll.m[2][0] = 0.25f;
    device.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + 1), &scroll);
    {
        DiffuseEnvironmentEffect cube(&device, diffuse, environment);
        cube.applyPass(&device, 0);
        EXPECT_EQ(device.texture(1), cubeTexture);
        // The cube technique is expected to overwrite the leftover scroll with identity and to use
        // three-component coordinates.
        EXPECT_TRUE(SameMatrix(textureMatrix(1), Identity()));
        EXPECT_EQ(environment.appliedStages, std::vector<DWORD>{1});
        EXPECT_EQ(device.stageState(1, D3DTSS_TEXTURETRANSFORMFLAGS),
                  static_cast<DWORD>(D3DTTFF_COUNT3));
    }
    // Without this reset, the class would keep the cube technique chosen above, because later
    // objects share the first object's choice.
    DiffuseEnvironmentEffect::classWide().reset();
    environment.cube = nullptr;
    environment.appliedStages.clear();
    DiffuseEnvironmentEffect sphere(&device, diffuse, environment);
    sphere.applyPass(&device, 0);
    EXPECT_EQ(device.texture(1), sphereTexture);
    // The sphere map gets its own matrix and two-component coordinates, and the environment map's
    // set-up is not applied.
    EXPECT_TRUE(SameMatrix(textureMatrix(1), sphereMapTextureMatrix()));
    EXPECT_TRUE(environment.appliedStages.empty());
    EXPECT_EQ(device.stageState(1, D3DTSS_TEXTURETRANSFORMFLAGS),
              static_cast<DWORD>(D3DTTFF_COUNT2));
}

TEST_F(MaterialEffectTest, EnvironmentAloneTakesTheCubeAndStaysOpaque) {
    EnvironmentEffect effect(&device, environment);
    effect.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), cubeTexture);
    EXPECT_EQ(environment.appliedStages, std::vector<DWORD>{0});
    EXPECT_EQ(device.stageState(0, D3DTSS_ALPHAARG1), static_cast<DWORD>(D3DTA_TEXTURE));
}

// Pass 0 draws the diffuse map with the map alpha 0x40 in the texture factor. Pass 1 draws the
// cube on stage 0 and the mask on stage 1 with blending and alpha testing on.
TEST_F(MaterialEffectTest, EnvironmentAlphaDrawsDiffuseThenTheMaskedReflection) {
    diffuse.mapAlpha = 0x40;
    DiffuseEnvironmentAlphaEffect effect(&device, diffuse, environment, other);
    effect.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), diffuseTexture);
    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0x40000000u);
    EXPECT_EQ(diffuse.appliedStages, std::vector<DWORD>{0});
    effect.applyPass(&device, 1);
    EXPECT_EQ(device.texture(0), cubeTexture);
    EXPECT_EQ(device.texture(1), secondTexture);
    EXPECT_EQ(device.stageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device.renderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(other.appliedStages, std::vector<DWORD>{1});
    EXPECT_EQ(environment.appliedStages, std::vector<DWORD>{0});
}

// The light map is set up on stage 1 in both passes, hence {1, 1}, while the diffuse map is set up
// only in pass 0 and the environment only in pass 1.
TEST_F(MaterialEffectTest, LightEnvironmentSetsUpPerPassAndResetsStageZeroAfterTheBlend) {
    CDiffuseLightEnvironmentEffect effect(&device, diffuse, other, environment);
    effect.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), diffuseTexture);
    EXPECT_EQ(device.texture(1), secondTexture);
    EXPECT_EQ(other.appliedStages, std::vector<DWORD>{1});
    EXPECT_EQ(diffuse.appliedStages, std::vector<DWORD>{0});

    D3DMATRIX scroll = Identity();
    scroll.m[2][1] = 0.5f;
    // This scroll on stage 0 stands for a matrix left behind by a scrolling map; pass 1 must
    // replace it with identity after binding the cube.
    device.SetTransform(D3DTS_TEXTURE0, &scroll);
    effect.applyPass(&device, 1);
    EXPECT_EQ(device.texture(0), cubeTexture);
    EXPECT_EQ(device.texture(1), secondTexture);
    // Pass 1 sends an opaque black texture factor, whatever the map alpha is.
    EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0xFF000000u);
    EXPECT_EQ(environment.appliedStages, std::vector<DWORD>{0});
    EXPECT_EQ(other.appliedStages, (std::vector<DWORD>{1, 1}));
    EXPECT_TRUE(SameMatrix(textureMatrix(0), Identity()));
}

TEST_F(MaterialEffectTest, ProjectionClassesBindTheProjectedTexture) {
    DiffuseProjectionEffect projection(&device, diffuse, other);
    projection.applyPass(&device, 0);
    EXPECT_EQ(device.texture(0), diffuseTexture);
    EXPECT_EQ(device.texture(1), secondTexture);
    // The technique's own wrap modes follow the set-ups.
    EXPECT_EQ(device.stageState(1, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));

    D3DMATRIX scroll = Identity();
    scroll.m[2][0] = 0.5f;
    device.SetTransform(D3DTS_TEXTURE0, &scroll);
    // `other` serves as both the projection and the mask.
    DiffuseProjectionEnvironmentAlphaEffect reflective(&device, diffuse, other, environment, other);
    reflective.applyPass(&device, 0);
    // The stage 0 scroll set just above is expected to be back at identity after pass 0.
    EXPECT_TRUE(SameMatrix(textureMatrix(0), Identity()));
    EXPECT_EQ(device.texture(1), secondTexture);
    reflective.applyPass(&device, 1);
    EXPECT_EQ(device.texture(0), cubeTexture);
}
