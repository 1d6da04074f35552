// Materials built from "M" records: which maps the slots fill, the effect
// each combination draws with, cloning, frame animation and apply.
#include "Engine/Effects/DiffuseEffect.h"
#include "Engine/GeomEngine/Material.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/Engine/GeomEngine/MaterialTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A record whose slots each hold one image named after the slot.
MaterialRecord RecordWithSlots(MaterialTestContext& context, const std::vector<int>& slots,
                               WORD diffuseFlags = 0) {
    // Each slot number is cast straight to MapSlot, and only slot 1 takes diffuseFlags; the next
    // test shows that slots 1 and 4 become the diffuse and alpha maps.
    MaterialRecord record;
    record.name = "m";
    record.material.Diffuse = {1, 1, 1, 1};
    for (int slot : slots) {
        const std::string image = "slot" + std::to_string(slot);
        // Each image is stored under its own name, "slot" plus the number, so every slot loads its
        // own texture. The red channel goes up in steps of 40 as the slot number grows.
        context.addImage(image, 8, 8, static_cast<BYTE>(40 * slot), 100, 200);
        record.slots.push_back(
            MakeSlot(static_cast<MapSlot>(slot), {image}, slot == 1 ? diffuseFlags : WORD{0}));
    }
    return record;
}

// The material is applied with pass 0, and the texture the recording device then holds on the
// given stage is returned.
IDirect3DBaseTexture8* TextureAfterApply(MaterialTestContext& context, Material& material,
                                         DWORD stage) {
    material.Apply(context.Device(), 0);
    return context.device().texture(stage);
}

} // namespace

// Each row lists the slots present, the effect expected for that set, and whether the
// diffuse-alpha map fills the diffuse role.
TEST(MaterialEffectChoice, EveryRowOfTheTable) {
    struct Row {
        std::vector<int> slots;
        EffectChoice choice;
        bool diffuseAlphaPlaysDiffuse;
    };
    // Rows ending in true have no diffuse slot, only slot 6, so the diffuse-alpha map is sampled
    // instead. Slots 4 or 7 on their own leave the material with no effect.
    const Row rows[] = {
        {{1, 5, 3}, EffectChoice::DiffuseLightEnvironment, false},
        {{1, 5}, EffectChoice::DiffuseLight, false},
        {{1, 4, 5}, EffectChoice::DiffuseLight, false},
        {{1, 4}, EffectChoice::DiffuseAlpha, false},
        {{1, 3, 7}, EffectChoice::DiffuseEnvironmentAlpha, false},
        {{1, 3}, EffectChoice::DiffuseEnvironment, false},
        {{1}, EffectChoice::Diffuse, false},
        {{1, 6}, EffectChoice::Diffuse, false},
        {{6, 3, 7}, EffectChoice::DiffuseEnvironmentAlpha, true},
        {{6, 3}, EffectChoice::DiffuseEnvironment, true},
        {{6, 5}, EffectChoice::DiffuseLight, true},
        {{6}, EffectChoice::Diffuse, true},
        {{3}, EffectChoice::Environment, false},
        {{3, 7}, EffectChoice::Environment, false},
        {{4}, EffectChoice::None, false},
        {{7}, EffectChoice::None, false},
        {{}, EffectChoice::None, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.slots));
        // Every row gets a fresh context, so no texture stays cached from an earlier row.
        MaterialTestContext context;
        Material material(RecordWithSlots(context, row.slots), context);
        EXPECT_EQ(material.ChooseEffect(), row.choice);
        EXPECT_EQ(material.HasEffect(), row.choice != EffectChoice::None);
        EXPECT_EQ(material.PassCount() > 0, row.choice != EffectChoice::None);
        // Rows with no effect bind nothing. Environment-only rows bind a cube, not a 2D diffuse
        // texture, so the stage-0 check is skipped for them.
        if (row.choice == EffectChoice::None || row.choice == EffectChoice::Environment)
            continue;
        // Every diffuse-role technique samples the diffuse texture on stage 0.
        IDirect3DTexture8* diffuse = row.diffuseAlphaPlaysDiffuse ? material.DiffuseAlpha().Frame(0)
                                                                  : material.Diffuse().Frame(0);
        EXPECT_EQ(TextureAfterApply(context, material, 0), diffuse);
    }
}

TEST(MaterialEffectChoice, AMapWithoutTexturesCountsAsAbsent) {
    MaterialTestContext context;
    MaterialRecord record = RecordWithSlots(context, {3});
    // "missing" was never added with addImage, so ImageRecord finds nothing and the diffuse map is
    // left without textures.
    record.slots.push_back(MakeSlot(MapSlot::Diffuse, {"missing"}));
    Material material(record, context);
    EXPECT_FALSE(material.HasDiffuse());
    EXPECT_EQ(material.ChooseEffect(), EffectChoice::Environment);
}

TEST(MaterialEffectChoice, AnAlphaMapAloneDrawsNothing) {
    MaterialTestContext context;
    Material material(RecordWithSlots(context, {4}), context);
    EXPECT_TRUE(material.IsTransparent());
    EXPECT_FALSE(material.HasEffect());
    EXPECT_EQ(material.PassCount(), 0u);
    // Earlier device calls are cleared, so the count below covers only this Apply.
    context.device().clearCalls();
    material.Apply(context.Device(), 0);
    EXPECT_EQ(context.device().countCalls("SetTexture("), 0u);
}

// Bit one (0x2) of the diffuse slot's flags merges it with the alpha slot that follows it. The
// merged map takes kind 6 and the alpha slot's texture-coordinate index.
TEST(MaterialSlots, ADiffuseSlotWithBitOneMergesTheFollowingAlphaSlot) {
    MaterialTestContext context;
    // The alpha image is 128 x 128, the diffuse image 128 x 64: the frame
    // keeps the alpha image's own colours.
    context.addImage("colours", 128, 64, 250, 0, 0);
    context.addImage("mask", 128, 128, 90, 90, 90);
    MaterialRecord record;
    record.slots = {MakeSlot(MapSlot::Diffuse, {"colours"}, 0x2, 0, 128, 64),
                    MakeSlot(MapSlot::Alpha, {"mask"}, 0, 1, 128, 128)};
    // The capture must be in place before the constructor runs, because the size mismatch is
    // logged while the material is being built.
    LogCapture log;
    Material material(record, context);
    EXPECT_FALSE(material.HasDiffuse());
    EXPECT_FALSE(material.HasAlpha());
    ASSERT_TRUE(material.HasDiffuseAlpha());
    EXPECT_TRUE(material.IsTransparent());
    EXPECT_EQ(material.DiffuseAlpha().Kind(), 6u);
    EXPECT_EQ(material.DiffuseAlpha().TexCoordIndex(), 1u);
    EXPECT_EQ(material.ChooseEffect(), EffectChoice::Diffuse);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Error: Diffuse and alpha surfaces has not equal size!\n"});
    const testsupport::SurfaceView view =
        context.device().textureData(material.DiffuseAlpha().Frame(0), 0);
    // The first texel is read as a DWORD with red in bits 16–23 and blue in the low byte. The
    // tolerance of 3 allows for JPEG loss.
    const DWORD texel = *reinterpret_cast<const DWORD*>(view.bits);
    EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), 90, 3);
    EXPECT_NEAR(static_cast<int>(texel & 0xFF), 90, 3);
}

TEST(MaterialSlots, MergedMapsTakeTheDiffuseColoursAndTheMaskAlpha) {
    MaterialTestContext context;
    // The colours image is pure blue and the mask is an even grey of 200. The merged texel should
    // therefore have alpha 200, red 0 and blue 255.
    context.addImage("colours", 8, 8, 0, 0, 255);
    context.addImage("mask", 8, 8, 200, 200, 200);
    MaterialRecord record;
    record.slots = {MakeSlot(MapSlot::Diffuse, {"colours"}, 0x2),
                    MakeSlot(MapSlot::Alpha, {"mask"})};
    Material material(record, context);
    const testsupport::SurfaceView view =
        context.device().textureData(material.DiffuseAlpha().Frame(0), 0);
    const DWORD texel = *reinterpret_cast<const DWORD*>(view.bits);
    EXPECT_NEAR(static_cast<int>(texel >> 24), 200, 3);
    EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), 0, 3);
    EXPECT_NEAR(static_cast<int>(texel & 0xFF), 255, 3);
}

TEST(MaterialSlots, AnAlphaSlotBeforeTheDiffuseSlotStaysAnAlphaMap) {
    MaterialTestContext context;
    // Alpha (4) comes before Diffuse (1), so no alpha slot follows the flagged diffuse slot. The
    // two maps stay separate and select DiffuseAlpha, as in the {1, 4} table row.
    Material material(RecordWithSlots(context, {4, 1}, 0x2), context);
    EXPECT_TRUE(material.HasAlpha());
    EXPECT_TRUE(material.HasDiffuse());
    EXPECT_EQ(material.ChooseEffect(), EffectChoice::DiffuseAlpha);
}

TEST(MaterialSlots, LightSlotsAreDiscardedWhileTheSwitchIsOff) {
    MaterialTestContext context;
    // The switch is set after the context is built, because the constructor turns it back on.
    TextureSettings::LightmapSwitch = false;
    Material material(RecordWithSlots(context, {1, 5}), context);
    EXPECT_FALSE(material.HasLight());
    EXPECT_EQ(material.ChooseEffect(), EffectChoice::Diffuse);
    // Only the diffuse image reaches the cache. The light slot is dropped before its image is ever
    // loaded.
    EXPECT_EQ(context.cachedTextures(), 1u);
}

TEST(MaterialSlots, ColourKeyFollowsBitZeroOfTheDiffuseAlphaSlot) {
    MaterialTestContext context;
    // The image is black, so with the context's ColorKeyThreshold of 5 every texel falls under the
    // key.
    context.addImage("dark", 8, 8, 0, 0, 0);
    MaterialRecord keyed;
    keyed.slots = {MakeSlot(MapSlot::DiffuseAlpha, {"dark"}, 0x1)};
    Material material(keyed, context);
    EXPECT_TRUE(material.IsColorKeyed());
    const testsupport::SurfaceView view =
        context.device().textureData(material.DiffuseAlpha().Frame(0), 0);
    // Keying clears the alpha byte, the top 8 bits, of the first texel.
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(view.bits) >> 24, 0u);

    // The same context is used again. The slot-6 record carries no flags, so bit zero is clear and
    // the map is not keyed.
    Material plain(RecordWithSlots(context, {6}), context);
    EXPECT_FALSE(plain.IsColorKeyed());
}

TEST(MaterialApply, LightingMaterialAndCullModeComeBeforeTheEffect) {
    MaterialTestContext context;
    MaterialRecord record = RecordWithSlots(context, {1});
    record.material.Power = 7;
    Material oneSided(record, context);
    // The record is copied into each Material, so changing twoSided here leaves oneSided as it
    // was.
    record.twoSided = 1;
    Material twoSided(record, context);

    oneSided.Apply(context.Device(), 0);
    // A one-sided material culls counter-clockwise faces. A two-sided one switches culling off.
    EXPECT_EQ(context.device().renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_FLOAT_EQ(context.device().material().Power, 7.0f);
    twoSided.Apply(context.Device(), 0);
    EXPECT_EQ(context.device().renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    // The diffuse map starts opaque, so the texture factor keeps its texels.
    EXPECT_EQ(context.device().renderState(D3DRS_TEXTUREFACTOR), 0xFF000000u);
}

TEST(MaterialClone, SharesTexturesAndBuildsItsOwnEffectAtFirstApply) {
    MaterialTestContext context;
    auto source = std::make_unique<Material>(RecordWithSlots(context, {1, 5}), context);
    // A light-map frame rate is set so the test can check that Clone carries animation state over.
    source->Light().StartFrameAnimation(5);
    IDirect3DTexture8* diffuse = source->Diffuse().Frame(0);

    // The clone starts without an effect and with zero passes; its effect is built on first Apply.
    std::unique_ptr<Material> clone = Material::Clone(*source, "copy");
    EXPECT_EQ(clone->Name(), "copy");
    EXPECT_FALSE(clone->HasEffect());
    EXPECT_EQ(clone->PassCount(), 0u);
    EXPECT_EQ(clone->Light().FrameRate(), 5u);
    // The source is destroyed before the clone is applied. Getting the same diffuse pointer back
    // shows that the textures outlive the material they came from.
    source.reset();

    EXPECT_EQ(TextureAfterApply(context, *clone, 0), diffuse);
    EXPECT_TRUE(clone->HasEffect());
    EXPECT_EQ(clone->ChooseEffect(), EffectChoice::DiffuseLight);
    EXPECT_EQ(clone->PassCount(), 1u);
}

// Each case pairs a StartFrameAnimation kind with the maps it should start. Every other map must
// keep a zero rate and a zero start.
TEST(MaterialFrameAnimation, EachKindStartsItsMaps) {
    struct Case {
        DWORD kind;
        std::vector<const TexMap*> (*started)(Material&);
    };
    const Case cases[] = {
        {1,
         [](Material& m) {
             return std::vector<const TexMap*>{&m.Diffuse(), &m.DiffuseAlpha()};
         }},
        {3,
         [](Material& m) {
             return std::vector<const TexMap*>{&m.Environment(), &m.EnvironmentAlpha()};
         }},
        {4,
         [](Material& m) {
             return std::vector<const TexMap*>{&m.Alpha(), &m.DiffuseAlpha()};
         }},
        {6,
         [](Material& m) {
             return std::vector<const TexMap*>{&m.Alpha(), &m.DiffuseAlpha()};
         }},
        {5, [](Material& m) { return std::vector<const TexMap*>{&m.Light()}; }},
        {2, [](Material&) { return std::vector<const TexMap*>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MaterialTestContext context;
        // An empty record works, because starting animation only records the rate and the start
        // time, whether or not the map has textures.
        Material material(MaterialRecord{}, context);
        // This is set after the context exists, because the constructor resets CurrentTime to 0.
        // The maps that start take 3.0 as their FrameStart.
        TextureSettings::CurrentTime = 3.0f;
        material.StartFrameAnimation(12, c.kind);
        const std::vector<const TexMap*> started = c.started(material);
        const TexMap* all[] = {&material.Diffuse(),      &material.Alpha(),
                               &material.Light(),        &material.Environment(),
                               &material.DiffuseAlpha(), &material.EnvironmentAlpha()};
        for (const TexMap* map : all) {
            const bool expected = std::find(started.begin(), started.end(), map) != started.end();
            EXPECT_EQ(map->FrameRate(), expected ? 12u : 0u);
            EXPECT_FLOAT_EQ(map->FrameStart(), expected ? 3.0f : 0.0f);
        }
    }
}

TEST(MaterialCubeMaps, MaterialsSharingTheSecondImageShareTheCube) {
    MaterialTestContext context;
    // Builds an environment-only material from the given face images, adding each image to the
    // shared context first.
    const auto environment = [&](const std::vector<std::string>& images) {
        for (const std::string& image : images)
            context.addImage(image, 8, 8, 10, 20, 30);
        MaterialRecord record;
        record.slots = {MakeSlot(MapSlot::Environment, images)};
        return std::make_unique<Material>(record, context);
    };
    auto first = environment({"e0", "e1", "e2", "e3", "e4", "e5", "e6"});
    // Only the second image is shared with the first material, yet the cube is shared. That shows
    // the cube cache is looked up by the second image's name.
    auto second = environment({"f0", "e1", "f2", "f3", "f4", "f5", "f6"});
    // Six images are too few for a cube, so this material's environment map has no cube texture.
    auto six = environment({"g0", "g1", "g2", "g3", "g4", "g5"});
    ASSERT_NE(first->Environment().CubeTexture(), nullptr);
    EXPECT_EQ(second->Environment().CubeTexture(), first->Environment().CubeTexture());
    EXPECT_EQ(six->Environment().CubeTexture(), nullptr);
    // An environment-only material binds its cube texture on stage 0.
    EXPECT_EQ(TextureAfterApply(context, *first, 0), first->Environment().CubeTexture());
}

// Preloading a built material hands every image to the device (so a managed
// texture need not keep its copy): the merged pair, the light map, the cube
// faces and the cube itself, and nothing is locked or copied from afterwards.
TEST(MaterialPreload, EveryImageAndTheCubeGoToTheDevice) {
    MaterialTestContext context;
    context.addImage("colours", 8, 8, 0, 0, 255);
    context.addImage("mask", 8, 8, 200, 200, 200);
    context.addImage("light", 8, 8, 90, 90, 90);
    std::vector<std::string> faces;
    for (int i = 0; i < 7; ++i) {
        faces.push_back("env" + std::to_string(i));
        context.addImage(faces.back(), 8, 8, 10, 20, 30);
    }
    MaterialRecord record;
    record.slots = {MakeSlot(MapSlot::Diffuse, {"colours"}, 0x2),
                    MakeSlot(MapSlot::Alpha, {"mask"}), MakeSlot(MapSlot::Light, {"light"}),
                    MakeSlot(MapSlot::Environment, faces)};
    Material material(record, context);
    ASSERT_TRUE(material.HasDiffuseAlpha());
    ASSERT_NE(material.Environment().CubeTexture(), nullptr);
    material.Preload();

    const std::vector<std::string>& calls = context.device().calls();
    std::vector<std::string> made;
    for (const std::string& call : calls)
        for (const char* create : {"CreateTexture(", "CreateCubeTexture("})
            if (call.rfind(create, 0) == 0)
                made.push_back(call.substr(call.rfind(' ') + 1));
    // The diffuse, mask, light and seven environment images, and the cube.
    ASSERT_EQ(made.size(), 11u);
    for (const std::string& texture : made) {
        SCOPED_TRACE(texture);
        // Each created texture must be preloaded exactly as named.
        const auto preload = std::find(calls.begin(), calls.end(), texture + ".PreLoad()");
        ASSERT_NE(preload, calls.end());
        for (auto later = preload + 1; later != calls.end(); ++later) {
            // A non-zero prefix position means the later call is not a lock or surface fetch on
            // this texture.
            EXPECT_NE(later->rfind(texture + ".LockRect(", 0), 0u) << *later;
            EXPECT_NE(later->rfind(texture + ".GetSurfaceLevel(", 0), 0u) << *later;
            EXPECT_NE(later->rfind(texture + ".GetCubeMapSurface(", 0), 0u) << *later;
        }
    }
}
