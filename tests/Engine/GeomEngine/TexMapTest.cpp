// Texture maps against the recording device: formats per kind and display
// format, alpha from luminance and colour key, the diffuse/alpha merge, cube
// maps, frame animation, the texture-coordinate transform and mip chains.
#include "Engine/GeomEngine/AlphaFromLuminance.h"
#include "Engine/GeomEngine/AlphaMap.h"
#include "Engine/GeomEngine/DiffuseAlphaMap.h"
#include "Engine/GeomEngine/DiffuseMap.h"
#include "Engine/GeomEngine/EnvironmentMap.h"
#include "Engine/GeomEngine/LightMap.h"
#include "tests/Engine/Effects/LogCapture.h"
#include "tests/Engine/GeomEngine/MaterialTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using testsupport::DeviceConfig;

namespace {

// A texture of one level whose texels are given row by row.
IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                               const std::vector<DWORD>& texels) {
    // EXPECT_EQ is used because ASSERT_* cannot return from a function that returns a value.
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The format's bit depth decides how WriteTexel packs each value; for A4R4G4B4 a value such as
    // 0x0369 fills 16 bits.
    const UINT bits = LayoutOf(format).bits;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            WriteTexel(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, x, bits,
                       texels[std::min<size_t>(y * width + x, texels.size() - 1)]);
    texture->UnlockRect(0);
    return texture;
}

std::vector<DWORD> Texels(IDirect3DTexture8* texture, UINT level = 0) {
    D3DSURFACE_DESC desc{};
    // The level's own size and format are read first, so a lower mip level comes back at its
    // smaller size.
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    // Texels come back row by row, packed as ReadTexel gives them for the level's format.
    texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    std::vector<DWORD> texels;
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            texels.push_back(ReadTexel(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch, x,
                                       LayoutOf(desc.Format).bits));
    texture->UnlockRect(level);
    return texels;
}

D3DFORMAT FormatOf(IDirect3DTexture8* texture) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    return desc.Format;
}

// Reads one frame of a solid image into a map and answers its format.
D3DFORMAT CreatedFormat(MaterialTestContext& context, TexMap& map) {
    // Each call registers the image "img" again: 8 x 8 pixels of colour (100, 150, 200).
    context.addImage("img", 8, 8, 100, 150, 200);
    map.Read(MakeSlot(MapSlot::Diffuse, {"img"}), context);
    // Anything but exactly one frame answers D3DFMT_UNKNOWN, which matches no expected format,
    // instead of calling Frame(0).
    return map.FrameCount() == 1 ? FormatOf(map.Frame(0)) : D3DFMT_UNKNOWN;
}

template <class Map> D3DFORMAT FormatFor(D3DFORMAT displayFormat) {
    // Only the display format differs from the full device configuration.
    DeviceConfig config = DeviceConfig::Full();
    config.displayMode.Format = displayFormat;
    MaterialTestContext context(config);
    Map map;
    return CreatedFormat(context, map);
}

} // namespace

TEST(TexMapFormats, EachKindTakesTheFirstSupportedFormatOfItsList) {
    // On a 32-bit display the opaque kinds take X8R8G8B8 and the kinds with alpha take A8R8G8B8.
    EXPECT_EQ(FormatFor<DiffuseMap>(D3DFMT_X8R8G8B8), D3DFMT_X8R8G8B8);
    EXPECT_EQ(FormatFor<LightMap>(D3DFMT_X8R8G8B8), D3DFMT_X8R8G8B8);
    EXPECT_EQ(FormatFor<EnvironmentMap>(D3DFMT_X8R8G8B8), D3DFMT_X8R8G8B8);
    EXPECT_EQ(FormatFor<AlphaMap>(D3DFMT_X8R8G8B8), D3DFMT_A8R8G8B8);
    EXPECT_EQ(FormatFor<DiffuseAlphaMap>(D3DFMT_X8R8G8B8), D3DFMT_A8R8G8B8);

    // On a 16-bit display they take 16-bit formats: R5G6B5 without alpha and A4R4G4B4 with it.
    EXPECT_EQ(FormatFor<DiffuseMap>(D3DFMT_R5G6B5), D3DFMT_R5G6B5);
    EXPECT_EQ(FormatFor<LightMap>(D3DFMT_R5G6B5), D3DFMT_R5G6B5);
    EXPECT_EQ(FormatFor<AlphaMap>(D3DFMT_R5G6B5), D3DFMT_A4R4G4B4);
    EXPECT_EQ(FormatFor<DiffuseAlphaMap>(D3DFMT_R5G6B5), D3DFMT_A4R4G4B4);
}

TEST(TexMapFormats, UnsupportedCandidatesAreSkippedInListOrder) {
    EXPECT_EQ(FormatCandidates(FormatList::Alpha, D3DFMT_X8R8G8B8),
              (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A4R4G4B4}));
    EXPECT_EQ(FormatCandidates(FormatList::DiffuseAlpha, D3DFMT_X8R8G8B8),
              (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2}));

    DeviceConfig config = DeviceConfig::Full();
    // The device offers only these three formats.
    config.textureFormats = {D3DFMT_X1R5G5B5, D3DFMT_A8R3G3B2, D3DFMT_A4R4G4B4};
    MaterialTestContext context(config);
    DiffuseMap diffuse;
    // None of the 32-bit candidates is offered, so the diffuse kind settles on X1R5G5B5.
    EXPECT_EQ(CreatedFormat(context, diffuse), D3DFMT_X1R5G5B5);
    AlphaMap alpha;
    // The Alpha list runs A8R8G8B8, A8R3G3B2, A4R4G4B4, so A8R3G3B2 is the first offered. The
    // DiffuseAlpha list puts A4R4G4B4 second and takes that instead.
    EXPECT_EQ(CreatedFormat(context, alpha), D3DFMT_A8R3G3B2);
    DiffuseAlphaMap diffuseAlpha;
    EXPECT_EQ(CreatedFormat(context, diffuseAlpha), D3DFMT_A4R4G4B4);
}

TEST(TexMapFormats, TheDisplayFormatIsReadOncePerProcess) {
    MaterialTestContext context;
    // The first read fixes the display format at X8R8G8B8.
    EXPECT_EQ(AdapterDisplayFormat(context.Device()), D3DFMT_X8R8G8B8);
    // Changing the device's display mode afterwards does not move the chosen format.
    context.device().config().displayMode.Format = D3DFMT_R5G6B5;
    DiffuseMap diffuse;
    EXPECT_EQ(CreatedFormat(context, diffuse), D3DFMT_X8R8G8B8);
}

TEST(TexMapCreation, FailuresAreLoggedWithTheKindsLinesAndLeaveTheFrameOut) {
    struct Case {
        std::unique_ptr<TexMap> map;
        // For each kind, the TexMap line numbers logged when no format fits and when creating the
        // texture fails.
        unsigned noFormatLine, createLine;
    };
    // Each map object is read in both blocks below and must end with no frames in either.
    Case cases[] = {{std::make_unique<DiffuseMap>(), 546, 563},
                    {std::make_unique<DiffuseAlphaMap>(), 619, 635},
                    {std::make_unique<LightMap>(), 687, 703},
                    {std::make_unique<AlphaMap>(), 743, 759},
                    {std::make_unique<EnvironmentMap>(), 841, 857}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.map->Kind());
        {
            DeviceConfig config = DeviceConfig::Full();
            // A8 is on no kind's list, so no candidate is supported.
            config.textureFormats = {D3DFMT_A8};
            MaterialTestContext context(config);
            LogCapture log;
            context.addImage("img", 8, 8, 1, 2, 3);
            c.map->Read(MakeSlot(MapSlot::Diffuse, {"img"}), context);
            EXPECT_EQ(c.map->FrameCount(), 0u);
            // The failure logs exactly one line and adds no frame.
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{"Error in .\\Engine\\GeomEngine\\TexMap, line " +
                                               std::to_string(c.noFormatLine) + "\n"});
        }
        {
            MaterialTestContext context;
            LogCapture log;
            // A JPEG start marker followed by two bytes that make no image, while "absent" is
            // never registered.
            context.addImageBytes("broken", {0xFF, 0xD8, 0x00, 0x01});
            c.map->Read(MakeSlot(MapSlot::Diffuse, {"broken", "absent"}), context);
            EXPECT_EQ(c.map->FrameCount(), 0u);
            // Neither failed name leaves a texture in the cache.
            EXPECT_EQ(context.cachedTextures(), 0u);
            const std::vector<std::string> lines = log.lines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], "Error in .\\Engine\\GeomEngine\\TexMap, line " +
                                    std::to_string(c.createLine) + "\n");
            // The second line only has to start with "Error: ".
            EXPECT_EQ(lines[1].rfind("Error: ", 0), 0u);
        }
    }
}

TEST(TexMapCreation, ImagesAreDecodedOncePerKindAndResizedByTheHook) {
    MaterialTestContext context;
    context.addImage("a", 16, 16, 10, 20, 30);
    std::vector<std::string> hooked;
    // The hook sees each image name as it is read and may change the size; here 16 x 16 becomes 8
    // x 4.
    TextureSettings::ImageSizeHook = [&](const std::string& name, UINT& width, UINT& height) {
        hooked.push_back(name);
        width >>= 1;
        height >>= 2;
    };
    DiffuseMap first, second;
    // Two frames that name the same image.
    first.Read(MakeSlot(MapSlot::Diffuse, {"a", "a"}, 0, 0, 16, 16), context);
    second.Read(MakeSlot(MapSlot::Diffuse, {"a"}, 0, 0, 16, 16), context);
    LightMap light;
    light.Read(MakeSlot(MapSlot::Light, {"a"}, 0, 0, 16, 16), context);

    // Four reads in all: two frames of first, one of second and one of light. The hook runs for
    // each, even when the texture comes from the cache.
    EXPECT_EQ(hooked, (std::vector<std::string>{"a", "a", "a", "a"}));
    ASSERT_EQ(first.FrameCount(), 2u);
    // Both frames of first and the frame of second share one texture, and the light map gets its
    // own, so two textures are cached.
    EXPECT_EQ(first.Frame(0), first.Frame(1));
    EXPECT_EQ(second.Frame(0), first.Frame(0));
    EXPECT_NE(light.Frame(0), first.Frame(0));
    EXPECT_EQ(context.cachedTextures(), 2u);
    D3DSURFACE_DESC desc{};
    first.Frame(0)->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    // The width is halved and the height quartered: 16 / 2 = 8 and 16 / 4 = 4.
    EXPECT_EQ(desc.Height, 4u);
}

TEST(AlphaFromLuminanceTest, ColourKeyCutsAtTheThreshold) {
    MaterialTestContext context;
    // The threshold is a global setting, and later tests change it again.
    TextureSettings::ColorKeyThreshold = 4.0f;
    IDirect3DTexture8* texture =
        MakeTexture(context.Device(), 2, 1, D3DFMT_A8R8G8B8, {0x00030405u, 0x77030305u});
    // Keyed: luminance 4 reaches the threshold of 4 and becomes fully opaque, while luminance 3
    // falls below it and becomes 0. The colours stay.
    AlphaFromLuminance(texture, true);
    EXPECT_EQ(Texels(texture), (std::vector<DWORD>{0xFF030405u, 0x00030305u}));
    // Without the key, the alpha takes the luminance itself, 4 and 3.
    AlphaFromLuminance(texture, false);
    EXPECT_EQ(Texels(texture), (std::vector<DWORD>{0x04030405u, 0x03030305u}));
    texture->Release();
}

TEST(AlphaFromLuminanceTest, SixteenBitFieldsAreTakenRaw) {
    MaterialTestContext context;
    // A4R4G4B4 (3, 6, 9): L = 6.  A8R3G3B2 (7, 7, 3): L = 5.
    IDirect3DTexture8* a4 = MakeTexture(context.Device(), 1, 1, D3DFMT_A4R4G4B4, {0x0369});
    IDirect3DTexture8* a8 = MakeTexture(context.Device(), 1, 1, D3DFMT_A8R3G3B2, {0x00FF});
    AlphaFromLuminance(a4, false);
    AlphaFromLuminance(a8, false);
    // The 4-bit and 8-bit alpha fields receive the luminance unscaled: 6 and 5.
    EXPECT_EQ(Texels(a4), std::vector<DWORD>{0x6369});
    EXPECT_EQ(Texels(a8), std::vector<DWORD>{0x05FF});
    // With the threshold at 6, the A4R4G4B4 texel (L = 6) becomes opaque with alpha nibble F, and
    // the A8R3G3B2 texel (L = 5) becomes 0.
    TextureSettings::ColorKeyThreshold = 6.0f;
    AlphaFromLuminance(a4, true);
    AlphaFromLuminance(a8, true);
    EXPECT_EQ(Texels(a4), std::vector<DWORD>{0xF369});
    EXPECT_EQ(Texels(a8), std::vector<DWORD>{0x00FF});
    a4->Release();
    a8->Release();
}

TEST(AlphaFromLuminanceTest, UnsupportedFormatsAndLockFailuresAreLogged) {
    MaterialTestContext context;
    IDirect3DTexture8* l8 = nullptr;
    // L8 has no alpha channel, so AlphaFromLuminance turns it down and logs.
    context.Device()->CreateTexture(1, 1, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &l8);
    IDirect3DTexture8* argb = MakeTexture(context.Device(), 1, 1, D3DFMT_A8R8G8B8, {0x00102030});
    LogCapture log;
    AlphaFromLuminance(l8, false);
    // The next LockRect on the device fails, so the second texture cannot be changed.
    context.device().failCall("LockRect");
    AlphaFromLuminance(argb, false);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Error in .\\Engine\\GeomEngine\\TexMap, line 320\n",
                                        "Error in .\\Engine\\GeomEngine\\TexMap, line 378\n"}));
    // The failed call left the texel as it was.
    EXPECT_EQ(Texels(argb), std::vector<DWORD>{0x00102030});
    l8->Release();
    argb->Release();
}

TEST(DiffuseAlphaMerge, ColoursAreRescaledIntoTheDestinationKeepingItsAlpha) {
    MaterialTestContext context;
    IDirect3DTexture8* colours =
        MakeTexture(context.Device(), 2, 1, D3DFMT_X8R8G8B8, {0x00FF8000u, 0x00112233u});
    IDirect3DTexture8* alpha =
        MakeTexture(context.Device(), 2, 1, D3DFMT_A4R4G4B4, {0xA000, 0x3FFF});
    DiffuseMap diffuse;
    diffuse.AddTexture(colours);
    DiffuseAlphaMap merged;
    merged.AddTexture(alpha);
    // The colours of each diffuse texel replace those of the alpha texel, rescaled from 8 to 4
    // bits.
    merged.MergeDiffuse(diffuse);
    // 255 -> 15, 128 -> 7.5 -> 7; 0x11 -> 1, 0x22 -> 2, 0x33 -> 3.
    EXPECT_EQ(Texels(alpha), (std::vector<DWORD>{0xAF70, 0x3123}));
    colours->Release();
    alpha->Release();
}

TEST(DiffuseAlphaMerge, MismatchedSizesOrFrameCountsLeaveTheAlphaImage) {
    MaterialTestContext context;
    IDirect3DTexture8* wide = MakeTexture(context.Device(), 2, 1, D3DFMT_X8R8G8B8, {0x00FFFFFF});
    IDirect3DTexture8* square = MakeTexture(context.Device(), 1, 1, D3DFMT_X8R8G8B8, {0x00FFFFFF});
    IDirect3DTexture8* alpha = MakeTexture(context.Device(), 1, 1, D3DFMT_A8R8G8B8, {0x80010203});
    DiffuseMap diffuse;
    diffuse.AddTexture(wide);
    DiffuseAlphaMap merged;
    merged.AddTexture(alpha);
    LogCapture log;
    // 2 x 1 colours against a 1 x 1 alpha: the mismatch is logged once and nothing is merged.
    merged.MergeDiffuse(diffuse);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Error: Diffuse and alpha surfaces has not equal size!\n"});
    // Now diffuse has two frames against merged's one, and this mismatch adds no log line.
    diffuse.AddTexture(square);
    merged.MergeDiffuse(diffuse);
    // Neither merge touched the alpha texel.
    EXPECT_EQ(Texels(alpha), std::vector<DWORD>{0x80010203});
    EXPECT_EQ(log.lines().size(), 1u);
    wide->Release();
    square->Release();
    alpha->Release();
}

namespace {

// An environment map of `count` frames of distinct colours; frame 1 may be
// given.
struct EnvironmentFrames {
    // References held by the fixture and released in its destructor.
    std::vector<IDirect3DTexture8*> textures;
    EnvironmentMap map;

    EnvironmentFrames(MaterialTestContext& context, size_t count,
                      IDirect3DTexture8* frame1 = nullptr) {
        for (size_t i = 0; i < count; ++i) {
            IDirect3DTexture8* texture =
                i == 1 && frame1 ? (frame1->AddRef(), frame1)
                                 : MakeTexture(context.Device(), 4, 4, D3DFMT_X8R8G8B8,
                                               {0x00100000u * static_cast<DWORD>(i + 1)});
            textures.push_back(texture);
            map.AddTexture(texture);
        }
        // FinishLoading builds the cube once every frame has been added.
        map.FinishLoading(context.Device());
    }
    ~EnvironmentFrames() {
        for (IDirect3DTexture8* texture : textures)
            texture->Release();
    }
};

} // namespace

TEST(EnvironmentCubeMap, SevenFramesBuildACubeFromFramesOneToSix) {
    MaterialTestContext context;
    EnvironmentFrames env(context, 7);
    IDirect3DCubeTexture8* cube = env.map.CubeTexture();
    ASSERT_NE(cube, nullptr);
    for (UINT face = 0; face < 6; ++face) {
        const testsupport::SurfaceView view =
            context.device().textureData(cube, 0, static_cast<D3DCUBEMAP_FACES>(face));
        ASSERT_NE(view.bits, nullptr);
        EXPECT_EQ(view.desc.Width, 4u);
        // Face f holds frame f + 1, whose value is 0x00100000 * (f + 2). Frame 0 is not a face.
        EXPECT_EQ(*reinterpret_cast<const DWORD*>(view.bits), 0x00100000u * (face + 2)) << face;
    }
    // Frame 0 stays reachable as the first image.
    EXPECT_EQ(env.map.FirstImage(), env.textures[0]);
    EXPECT_EQ(env.map.FrameCount(), 7u);
}

TEST(EnvironmentCubeMap, ASecondMapWithTheSameFrameOneSharesTheCube) {
    MaterialTestContext context;
    EnvironmentFrames first(context, 7);
    // second and fewer are given first's frame 1 as their own frame 1.
    EnvironmentFrames second(context, 7, first.textures[1]);
    EnvironmentFrames fewer(context, 2, first.textures[1]);
    EXPECT_EQ(second.map.CubeTexture(), first.map.CubeTexture());
    // Sharing follows frame 1: even the two-frame map receives the cube, which a fresh six-frame
    // map does not get.
    EXPECT_EQ(fewer.map.CubeTexture(), first.map.CubeTexture());
    // Only first created a cube texture.
    EXPECT_EQ(context.device().countCalls("CreateCubeTexture("), 1u);
}

TEST(EnvironmentCubeMap, OtherFrameCountsOrFailuresGiveNoCube) {
    MaterialTestContext context;
    EnvironmentFrames six(context, 6);
    EnvironmentFrames eight(context, 8);
    // Six or eight fresh frames give no cube.
    EXPECT_EQ(six.map.CubeTexture(), nullptr);
    EXPECT_EQ(eight.map.CubeTexture(), nullptr);

    LogCapture log;
    // The next CreateCubeTexture fails, leaving no cube and a "create" warning.
    context.device().failCall("CreateCubeTexture");
    EnvironmentFrames failed(context, 7);
    EXPECT_EQ(failed.map.CubeTexture(), nullptr);
    context.device().failCall("CopyRects", 2);
    // With CopyRects failing, the cube still exists and a "load" warning is logged.
    EnvironmentFrames partly(context, 7);
    EXPECT_NE(partly.map.CubeTexture(), nullptr);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Warning: Can't create cube environment map!\n",
                                        "Warning: Can't load cube environment map!\n"}));
}

TEST(TexMapFrames, AnimationWrapsAtTheFrameCountAndAtSixteenBits) {
    MaterialTestContext context;
    IDirect3DTexture8* texture = MakeTexture(context.Device(), 1, 1, D3DFMT_X8R8G8B8, {0});
    LightMap light;
    for (int i = 0; i < 121; ++i)
        light.AddTexture(texture);
    EXPECT_EQ(light.CurrentFrameIndex(), 0u);

    TextureSettings::CurrentTime = 10.0f;
    // StartFrameAnimation takes its start from the current time, 10, at 25 frames a second.
    light.StartFrameAnimation(25);
    EXPECT_EQ(light.CurrentFrameIndex(), 0u);
    // The frame is (t - start) * 25, truncated. 120.5 gives 120; 121.5 gives 121, which wraps to
    // 0; 125.5 gives 125 mod 121 = 4.
    TextureSettings::CurrentTime = 10.0f + 120.5f / 25;
    EXPECT_EQ(light.CurrentFrameIndex(), 120u);
    TextureSettings::CurrentTime = 10.0f + 121.5f / 25;
    EXPECT_EQ(light.CurrentFrameIndex(), 0u);
    TextureSettings::CurrentTime = 10.0f + 125.5f / 25;
    EXPECT_EQ(light.CurrentFrameIndex(), 4u);

    // 65536.5 frames counted: the low 16 bits give 0, not 65536 mod 121 = 75.
    light.SetFrameStart(0.0f);
    light.StartFrameAnimation(1000);
    // Set again after StartFrameAnimation, which would otherwise take the start from the current
    // time.
    light.SetFrameStart(0.0f);
    // At 1000 frames a second, 65.5365 s is 65536.5 frames, and the low 16 bits of 65536 are 0. At
    // 65.5375 s, 65537 gives 1.
    TextureSettings::CurrentTime = 65.5365f;
    EXPECT_EQ(light.CurrentFrameIndex(), 0u);
    TextureSettings::CurrentTime = 65.5375f;
    EXPECT_EQ(light.CurrentFrameIndex(), 1u);
    texture->Release();
}

TEST(TexMapApply, WithoutTransformOnlyAddressModesAndDisable) {
    MaterialTestContext context;
    DiffuseMap empty;
    // Only the calls Apply makes are recorded.
    context.device().clearCalls();
    // A map with no frames sets the two address modes on stage 2 and nothing else, not even the
    // transform flags.
    empty.Apply(context.Device(), 2);
    EXPECT_EQ(context.device().calls(),
              (std::vector<std::string>{"SetTextureStageState(2, ADDRESSU, 1)",
                                        "SetTextureStageState(2, ADDRESSV, 1)"}));

    context.addImage("img", 8, 8, 1, 2, 3);
    DiffuseMap map;
    // Bits 2-3: 3 (border); bits 4-5: 2 (clamp).
    map.Read(MakeSlot(MapSlot::Diffuse, {"img"}, 0x2C), context);
    // U comes from bits 2-3 and V from bits 4-5: (0x2C >> 2) & 3 = 3 and (0x2C >> 4) & 3 = 2.
    map.Apply(context.Device(), 1);
    EXPECT_EQ(context.device().stageState(1, D3DTSS_ADDRESSU), D3DTADDRESS_BORDER);
    EXPECT_EQ(context.device().stageState(1, D3DTSS_ADDRESSV), D3DTADDRESS_CLAMP);
    // Without a texture transform, the stage's transform is switched off.
    EXPECT_EQ(context.device().stageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
}

TEST(TexMapApply, TransformRotatesScalesAndScrollsWithTheThirdRowWrapped) {
    MaterialTestContext context;
    context.addImage("img", 8, 8, 1, 2, 3);
    DiffuseMap map;
    map.Read(MakeSlot(MapSlot::Diffuse, {"img"}), context);

    TextureSettings::CurrentTime = 1.0f;
    const float halfPi = 1.57079632679f;
    // The transform starts at the current time of 1 s, and at its start the evaluated u scale is
    // 1.
    map.StartTextureTransform({halfPi, 0.5f, 0.5f, 1.5f, 0.25f, 2.0f, 1.0f});
    EXPECT_FLOAT_EQ(map.EvaluatedTransform().scaleU, 1.0f);
    TextureSettings::CurrentTime = 2.0f;
    // Applied at 2 s, one second into the transform.
    map.Apply(context.Device(), 1);

    // x = 1: angle pi/2 about (0.5, 0.5) after scaling u by 2, then (1.5, 0.25).
    // The origin goes to (0.5, -0.5) + (0.5, 0.5) + (1.5, 0.25) = (2.5, 0.25).
    const D3DMATRIX& m =
        context.device().transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + 1));
    const float expected[4][4] = {
        {0, 2, 0, 0}, {-1, 0, 0, 0}, {0.5f, 0.25f, 0, 0}, {2.5f, 0.25f, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5f) << r << "," << c;
    // Two texture coordinates are transformed.
    EXPECT_EQ(context.device().stageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT2);
    // EvaluatedTransform keeps the rotation speed and the scroll as they were given.
    EXPECT_NEAR(map.EvaluatedTransform().rotationSpeed, halfPi, 1e-6f);
    EXPECT_FLOAT_EQ(map.EvaluatedTransform().scrollU, 1.5f);
}

namespace {

// An 8 x 8 picture of flat colours with black texels (keyed out) in a
// pattern that no 2 x 2 block repeats.
std::vector<uint8_t> PatternJpeg() {
    std::vector<uint8_t> rgb;
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x) {
            // Black where (x + 2y) mod 3 = 0: 3, 3, 2, 3, 3, 2, 3, 3 texels per row, 22 of 64 in
            // all.
            const bool black = (x + 2 * y) % 3 == 0;
            // The other texels get colours that change with x and y, so neighbours differ.
            rgb.push_back(black ? 0 : uint8_t(40 + 25 * x));
            rgb.push_back(black ? 0 : uint8_t(60 + 20 * y));
            rgb.push_back(black ? 0 : 200);
        }
    return testsupport::EncodeJpeg(rgb, 8, 8, 3);
}

// Every level below 0 of an A8R8G8B8 texture with graded alpha, channel by channel, within
// one step of the mean of the 2 x 2 texels above it.
void ExpectBoxChain(IDirect3DTexture8* texture) {
    ASSERT_EQ(FormatOf(texture), D3DFMT_A8R8G8B8);
    for (UINT level = 1; level < texture->GetLevelCount(); ++level) {
        SCOPED_TRACE(level);
        D3DSURFACE_DESC above{}, desc{};
        texture->GetLevelDesc(level - 1, &above);
        texture->GetLevelDesc(level, &desc);
        // Each level halves the width of the one above it, but never goes below 1.
        ASSERT_EQ(desc.Width, std::max(1u, above.Width / 2));
        const std::vector<DWORD> big = Texels(texture, level - 1), small = Texels(texture, level);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                for (int shift : {0, 8, 16, 24}) {
                    int sum = 0;
                    for (UINT dy = 0; dy < 2; ++dy)
                        for (UINT dx = 0; dx < 2; ++dx)
                            sum += int(big[(2 * y + dy) * above.Width + 2 * x + dx] >> shift & 0xFF);
                    const int got = int(small[y * desc.Width + x] >> shift & 0xFF);
                    EXPECT_NEAR(got, sum / 4.0, 1.0) << x << "," << y << " bits " << shift;
                }
    }
}

std::vector<DWORD> Alphas(const std::vector<DWORD>& texels) {
    std::vector<DWORD> alphas;
    for (DWORD texel : texels)
        alphas.push_back(texel >> 24);
    return alphas;
}

} // namespace

TEST(TexMapMipChain, KeyedTexturesStayCutOutWithTheirCoverageOnEveryLevel) {
    MaterialTestContext context;
    context.addImageBytes("leaves", PatternJpeg());
    DiffuseAlphaMap keyed;
    keyed.Read(MakeSlot(MapSlot::DiffuseAlpha, {"leaves"}, 1), context);
    ASSERT_EQ(keyed.FrameCount(), 1u);
    IDirect3DTexture8* texture = keyed.Frame(0);
    // 8 x 8, 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    // The key cut level 0 before the chain was built.
    const std::vector<DWORD> level0 = Texels(texture);
    const std::vector<DWORD> alpha0 = Alphas(level0);
    // The 22 black texels of PatternJpeg were keyed to 0, and the other 42 stayed opaque.
    ASSERT_EQ(std::count(alpha0.begin(), alpha0.end(), 0u), 22);
    ASSERT_EQ(std::count(alpha0.begin(), alpha0.end(), 255u), 42);
    for (UINT level = 1; level < 4; ++level) {
        SCOPED_TRACE(level);
        const std::vector<DWORD> alphas = Alphas(Texels(texture, level));
        const auto opaque = std::count(alphas.begin(), alphas.end(), 255u);
        // Every lower level is still cut out, with each alpha either 0 or 255 and nothing between.
        EXPECT_EQ(opaque + std::count(alphas.begin(), alphas.end(), 0u), long(alphas.size()));
        // 42 of 64 opaque: 11 of 16, 3 of 4, 1 of 1.
        EXPECT_EQ(opaque, std::lround(42.0 * double(alphas.size()) / 64.0));
    }
    // Opaque texels of level 1 take the mean colour of the opaque texels they
    // cover, without the black of the keyed ones.
    const std::vector<DWORD> level1 = Texels(texture, 1);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            // Keyed texels of level 1 are skipped, and their colour is not checked.
            if (level1[y * 4 + x] >> 24 == 0)
                continue;
            for (int shift : {0, 8, 16}) {
                double sum = 0, count = 0;
                for (UINT dy = 0; dy < 2; ++dy)
                    for (UINT dx = 0; dx < 2; ++dx) {
                        const DWORD t = level0[(2 * y + dy) * 8 + 2 * x + dx];
                        // Only opaque texels of level 0 enter the mean.
                        if (t >> 24 != 0)
                            sum += t >> shift & 0xFF, ++count;
                    }
                EXPECT_NEAR(double(level1[y * 4 + x] >> shift & 0xFF), sum / count, 1.0)
                    << x << "," << y;
            }
        }
}

TEST(TexMapMipChain, MergedMapsCarryTheDiffuseColoursDownTheChain) {
    MaterialTestContext context;
    context.addImage("bark", 8, 8, 200, 30, 30);
    context.addImageBytes("mask", PatternJpeg());
    DiffuseMap diffuse;
    diffuse.Read(MakeSlot(MapSlot::Diffuse, {"bark"}), context);
    DiffuseAlphaMap merged;
    merged.Read(MakeSlot(MapSlot::DiffuseAlpha, {"mask"}), context);
    // Merging brings bark's colours into the mask's texels, and the chain is then checked as a
    // plain 2 x 2 mean of every channel, alpha included.
    merged.MergeDiffuse(diffuse);
    ASSERT_EQ(merged.FrameCount(), 1u);
    IDirect3DTexture8* texture = merged.Frame(0);
    ExpectBoxChain(texture);
    const DWORD last = Texels(texture, texture->GetLevelCount() - 1)[0];
    // The 1 x 1 level ends within 2 of the bark colour (200, 30, 30).
    EXPECT_NEAR(double(last >> 16 & 0xFF), 200.0, 2.0);
    EXPECT_NEAR(double(last >> 8 & 0xFF), 30.0, 2.0);
    EXPECT_NEAR(double(last & 0xFF), 30.0, 2.0);
}

TEST(TexMapMipChain, OnlyWhenSwitchedOnAndNeverForCubeFaceImages) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        MaterialTestContext context;
        context.addImage("img", 16, 8, 90, 120, 150);
        // MipMaps is a global setting, set for each pass here.
        TextureSettings::MipMaps = on;
        const auto levels = [&](TexMap&& map, MapSlot slot) {
            map.Read(MakeSlot(slot, {"img"}, 0, 0, 16, 8), context);
            // A failed read answers 0 levels.
            return map.FrameCount() == 1 ? map.Frame(0)->GetLevelCount() : 0u;
        };
        // 16 x 8 down to 1 x 1.
        EXPECT_EQ(levels(DiffuseMap(), MapSlot::Diffuse), on ? 5u : 1u);
        EXPECT_EQ(levels(LightMap(), MapSlot::Light), on ? 5u : 1u);
        EXPECT_EQ(levels(AlphaMap(), MapSlot::Alpha), on ? 5u : 1u);
        // An environment map keeps a single level whether mip maps are on or off.
        EXPECT_EQ(levels(EnvironmentMap(), MapSlot::Environment), 1u);
    }
    // Restored so that later tests run with mip chains on.
    TextureSettings::MipMaps = true;
}
