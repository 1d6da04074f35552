/*
 * Holds a fixed table from image name to a recipe that generates and encodes that image from the
 * texture library with a fixed size and seed. UseImage is the only way into the table: it rejects
 * unknown names, hands the recipe to the scene under the image's name, and returns a TextureRef
 * carrying the caller's flags and the table's width and height. LitMaterial and CutoutMaterial
 * build on UseImage to fill and register a MaterialDesc. Names ending in "_A" run the same
 * generator and seed as their partner and encode its alpha as a grey JPEG, so both files come from
 * the same pixels.
 */
#include "tools/scenegen/ImageCatalogue.h"

#include "tools/imagegen/Composite.h"
#include "tools/imagegen/JpegWriter.h"
#include "tools/imagegen/Textures.h"
#include "tools/scenegen/Scenes.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace scenegen {
namespace {

using imagegen::EncodeJpeg;
using imagegen::JpegKind;

// One table row: the pixel size its generator is called with, and a recipe returning the encoded
// file's bytes.
struct Entry {
    // Width in pixels, and also the height when height is 0; nothing checks it against the number
    // passed to the generator, so the two must be kept equal by hand.
    int size;
    std::function<std::vector<BYTE>()> make;
    // Non-zero only for the two wide pictures, e.g. TreeLine01 at 512 by 128 and Sky01 at 512 by
    // 256, matching their generators' arguments.
    int height = 0; // where the picture is not square
};

// The lower pool's surface: a faint caustic network over a shallow
// green-blue tint.  Its alpha is its luminance (a diffuse-alpha map without
// key), so the tint covers the bed lightly and the lines a little more; at
// full strength the network reads as a tiled floor rather than water.
imagegen::Image LightOnShallowWater() {
    imagegen::Image water(256, 256, imagegen::Rgb8(64, 104, 106));
    // Seed 23 is also used by SoftLightOnWater, so the pool surface and the light under the wheel
    // show the same network.
    imagegen::Image caustics = imagegen::WaterCaustics(256, 23);
    // Only alpha is scaled, so a caustic texel of alpha 1 covers the tint at 35% and the colours
    // themselves are left as generated.
    for (imagegen::Rgba& c : caustics.Pixels())
        c.a *= 0.35f;
    imagegen::Composite(water, caustics, 0, 0, imagegen::Blend::Over);
    return water;
}

// Light thrown on the water under the wheel: the caustic network at a
// third of its strength, as colour and (through its luminance) alpha.
imagegen::Image SoftLightOnWater() {
    // Premultiplying folds each texel's alpha into its colour before the scale, so transparent
    // parts of the network come out black and only the lines carry light; alpha is then set to 1.
    imagegen::Image light = imagegen::Premultiplied(imagegen::WaterCaustics(256, 23));
    for (imagegen::Rgba& c : light.Pixels())
        c = {c.r * 0.33f, c.g * 0.33f, c.b * 0.33f, 1.0f};
    return light;
}

// Built once, on the first call, as a function-local static; the lambdas capture nothing, so the
// map stores only recipes and no image is generated until a recipe is run.
const std::map<std::string, Entry>& Catalogue() {
    using namespace imagegen;
    static const std::map<std::string, Entry> c = {
        {"Planks01.jpg", {256, [] { return EncodeJpeg(WeatheredPlanks(256, 1)); }}},
        {"WheelWood01.jpg", {256, [] { return EncodeJpeg(WetWheelWood(256, 2)); }}},
        {"Barrel01.jpg", {256, [] { return EncodeJpeg(BarrelStaves(256, 3)); }}},
        {"Door01.jpg", {256, [] { return EncodeJpeg(MillDoor(256, 4)); }}},
        {"Window01.jpg", {128, [] { return EncodeJpeg(MillWindow(128, 5)); }}},
        {"Stone01.jpg", {256, [] { return EncodeJpeg(StoneBlocks(256, 6)); }}},
        {"Shingles01.jpg", {256, [] { return EncodeJpeg(Shingles(256, 7)); }}},
        {"Iron01.jpg", {128, [] { return EncodeJpeg(RustedIron(128, 8)); }}},
        {"Bark01.jpg", {256, [] { return EncodeJpeg(Bark(256, 9)); }}},
        {"Grass01.jpg", {512, [] { return EncodeJpeg(MeadowGrass(512, 10)); }}},
        {"Path01.jpg", {256, [] { return EncodeJpeg(PathSoil(256, 11)); }}},
        {"Bank01.jpg", {256, [] { return EncodeJpeg(PondBank(256, 12)); }}},
        {"PondBed01.jpg", {512, [] { return EncodeJpeg(PondBed(512, 13)); }}},
        {"Rock01.jpg", {256, [] { return EncodeJpeg(BankRock(256, 14)); }}},
        {"WetRock01.jpg", {256, [] { return EncodeJpeg(WetRock(256, 15)); }}},
        {"Leaves01.jpg",
         {256, [] { return EncodeJpeg(ColorKeyed(LeafCluster(256, 16)), JpegKind::Cutout); }}},
        {"Canopy01.jpg",
         {256, [] { return EncodeJpeg(ColorKeyed(LeafCanopy(256, 27)), JpegKind::Cutout); }}},
        {"Conifer01.jpg",
         {256, [] { return EncodeJpeg(ColorKeyed(ConiferBranch(256, 17)), JpegKind::Cutout); }}},
        {"GrassTuft01.jpg",
         {256, [] { return EncodeJpeg(ColorKeyed(GrassBlades(256, 18)), JpegKind::Cutout); }}},
        {"Reeds01.jpg",
         {256, [] { return EncodeJpeg(ColorKeyed(Reeds(256, 19)), JpegKind::Cutout); }}},
        {"TreeLine01.jpg",
         {512,
          [] { return EncodeJpeg(ColorKeyed(DistantTreeLine(512, 128, 20)), JpegKind::Cutout); },
          128}},
        {"Foam01.jpg", {256, [] { return EncodeJpeg(Foam(256, 21)); }}},
        {"Foam01_A.jpg",
         {256, [] { return EncodeJpeg(AlphaAsGrey(Foam(256, 21)), JpegKind::Grey); }}},
        {"Foam02.jpg", {256, [] { return EncodeJpeg(Foam(256, 26)); }}},
        {"Foam02_A.jpg",
         {256, [] { return EncodeJpeg(AlphaAsGrey(Foam(256, 26)), JpegKind::Grey); }}},
        {"Waterfall01.jpg", {256, [] { return EncodeJpeg(FallingWater(256, 22)); }}},
        {"Waterfall01_A.jpg",
         {256, [] { return EncodeJpeg(AlphaAsGrey(FallingWater(256, 22)), JpegKind::Grey); }}},
        {"Mist01.jpg", {128, [] { return EncodeJpeg(WaterMist(128, 28)); }}},
        {"Mist01_A.jpg",
         {128, [] { return EncodeJpeg(AlphaAsGrey(WaterMist(128, 28)), JpegKind::Grey); }}},
        {"Caustics01.jpg", {256, [] { return EncodeJpeg(SoftLightOnWater()); }}},
        {"Sky01.jpg", {512, [] { return EncodeJpeg(SkyGradient(512, 256, 24)); }, 256}},
        {"Pool01.jpg", {256, [] { return EncodeJpeg(LightOnShallowWater()); }}},
        {"Cloud01.jpg", {512, [] { return EncodeJpeg(CloudsWithGap(512, 25, SunGapInClouds())); }}},
        {"Cloud01_A.jpg",
         {512,
          [] {
              // Same generator, seed 25 and gap as Cloud01.jpg, so this alpha file lines up texel
              // for texel with the colour file.
              return EncodeJpeg(AlphaAsGrey(CloudsWithGap(512, 25, SunGapInClouds())),
                                JpegKind::Grey);
          }}},
        {"Sun01.jpg", {128, [] { return EncodeJpeg(SunDisc(128)); }}},
    };
    // A reference to the static map, valid for the rest of the program.
    return c;
}

} // namespace

TextureRef UseImage(SceneAssembler& scene, const std::string& name, WORD flags) {
    // The lookup happens before the scene is touched, so an unknown name leaves the scene
    // unchanged.
    const auto it = Catalogue().find(name);
    if (it == Catalogue().end())
        throw std::invalid_argument("unknown image " + name);
    // The scene receives the recipe and the name, not an image.
    scene.Image(name, it->second.make);
    // Height stays 0 for square entries, so callers see the same convention as Entry.
    return {name, flags, it->second.size, it->second.height};
}

// Uses UseImage's default flags of 0 and leaves the slot at MaterialDesc's default.
void LitMaterial(SceneAssembler& scene, const std::string& name, const std::string& image,
                 bool twoSided) {
    MaterialDesc m;
    m.name = name;
    m.diffuse = UseImage(scene, image);
    m.twoSided = twoSided;
    scene.Material(m);
}

// The two flag values differ only in 0x08, which, by the comment below, is the u-clamp part; wrapU
// drops it so the picture repeats across while v stays clamped.
void CutoutMaterial(SceneAssembler& scene, const std::string& name, const std::string& image,
                    bool wrapU) {
    MaterialDesc m;
    m.name = name;
    // DiffuseAlpha makes the alpha produced by ColorKeyed in the catalogue's cut-out entries cut
    // the shape.
    m.slot = MapSlot::DiffuseAlpha;
    // Colour key (bit 0), v clamped (bits 4-5), u clamped (bits 2-3) or wrapped.
    m.diffuse = UseImage(scene, image, wrapU ? 0x21 : 0x29);
    // Always two-sided, whatever wrapU is, so flat cut-outs such as leaves show from behind.
    m.twoSided = true;
    scene.Material(m);
}

} // namespace scenegen
