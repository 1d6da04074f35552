// The texture catalogue of the show: one function per picture, named after
// what it makes.  Every function is deterministic (its result depends only on
// its arguments) and takes the edge length in pixels, a power of two in
// 64..512 (std::invalid_argument otherwise), and a seed for variants; the
// features are laid out in texture space, so a smaller size gives the same
// picture with less detail.
//
// Conventions the scene generator relies on:
// - Tileable: the picture repeats seamlessly in u and v (use wrap
//   addressing).  "Tileable in u" repeats across only.  "Card": a single
//   picture with a transparent margin, for clamp addressing.
// - Lit surfaces are drawn under the scene's warm ambient colour (1, 0.85,
//   0.65) and a 2× light map; their textures are already cooled for that
//   (CoolForWarmAmbient).  The sky, clouds and sun are not lit and are not
//   cooled: give them white emissive materials.
// - Alpha: pictures with alpha return it in the alpha channel.  To store
//   them in a scene file (JpegWriter.h codes the pictures):
//   * colour-keyed cut-out (leaves, grass, reeds, tree line): a diffuse-alpha
//     slot (6) with flag bit 0 (flags 0x29 with clamp U) holding
//     EncodeJpeg(ColorKeyed(picture), JpegKind::Cutout) -- crisp edges for
//     the alpha test;
//   * soft alpha (foam, falling water, caustics): a diffuse slot (1) with
//     flag bit 1 holding the picture's colour, followed by an alpha slot (4)
//     without flag bit 0 holding AlphaAsGrey(picture) (JpegKind::Grey is
//     enough); the engine merges them into one diffuse-alpha texture, so
//     both images must have the same size;
//   * colour and alpha that scroll separately (the clouds): a diffuse slot
//     without flag bit 1 and an alpha slot with AlphaAsGrey(picture);
//   * luminance alpha from one image (a diffuse-alpha slot 6 without colour
//     key): Premultiplied(picture).
// - Water textures are not cooled; where they are drawn lit, give their
//   materials an ambient colour that offsets the warm tint, or cool them
//   with CoolForWarmAmbient.
#pragma once

#include "tools/imagegen/Image.h"

#include <cstdint>

namespace imagegen {

// --- Wood, stone, roof and metal (lit surfaces, tileable) ---------------

// Vertical weathered planks, silver-brown, four across: grain, knots, cracks,
// dark seams, butt joints with nails.  Walls, fence, jetty, boat, flume.
Image WeatheredPlanks(int size = 256, uint32_t seed = 1);

// Dark wet wood for the water wheel: two boards across, saturated brown
// with a wet sheen and green-black water stains.  Grain runs along v.
Image WetWheelWood(int size = 256, uint32_t seed = 2);

// Barrel staves: eight narrow vertical staves with two dark iron hoops near
// each end (v = 0.12 and 0.88); tileable in u, meant to wrap round once.
Image BarrelStaves(int size = 256, uint32_t seed = 3);

// The mill door as a card (clamp): vertical boards, a Z brace and two rusty
// strap hinges on the left, a ring handle on the right.
Image MillDoor(int size = 256, uint32_t seed = 4);

// A small mill window as a card: four dark panes reflecting the sky in a
// weathered wooden frame that fills the edge.
Image MillWindow(int size = 128, uint32_t seed = 5);

// Rough stone blocks in four courses with recessed mortar; grey and ochre
// stones with relief.  Ground floor, chimney, foundations.
Image StoneBlocks(int size = 256, uint32_t seed = 6);

// Overlapping wooden shingles in eight rows (v grows down the roof), each
// row shadowing the one below, moss along the shingles' lower edges.
Image Shingles(int size = 256, uint32_t seed = 7);

// Rusted iron: dark grey metal with rust patches, pits and rust running down
// (towards larger v).  Axle, hub plates, fittings.
Image RustedIron(int size = 128, uint32_t seed = 8);

// Tree bark with deep vertical furrows between plates, and lichen spots.
Image Bark(int size = 256, uint32_t seed = 9);

// --- Ground and rocks (lit, tileable unless noted) ----------------------

// Meadow grass seen from above: fine blades in mixed greens, dry patches,
// a few small flowers.
Image MeadowGrass(int size = 512, uint32_t seed = 10);

// A trodden path: brown soil with pebbles, grit and fine cracks.
Image PathSoil(int size = 256, uint32_t seed = 11);

// The pond's banks: wet dark mud with stones and patches of grass.
Image PondBank(int size = 256, uint32_t seed = 12);

// The pond bed (not tileable: spans the pond once): silt and pebbles near
// the rim, weed, darker towards the deep middle (the picture's centre).
Image PondBed(int size = 512, uint32_t seed = 13);

// Grey rock with cracks, facets and lichen, for the banks and the step.
Image BankRock(int size = 256, uint32_t seed = 14);

// Dark wet rock with algae and glints, where the falls land.
Image WetRock(int size = 256, uint32_t seed = 15);

// --- Plants (cards with alpha cut-outs) ----------------------------------

// A cluster of broad leaves on twigs for branch cards of the broadleaf
// trees and bushes.
Image LeafCluster(int size = 256, uint32_t seed = 16);

// A broadleaf crown seen from the side: a dense, lumpy round mass of leaves,
// darker inside and below, with a few gaps; for the crown cards of trees.
Image LeafCanopy(int size = 256, uint32_t seed = 27);

// A conifer branch: a stem with dense needles, dark blue-green.
Image ConiferBranch(int size = 256, uint32_t seed = 17);

// A tuft of grass blades growing from the bottom edge (clamp in v).
Image GrassBlades(int size = 256, uint32_t seed = 18);

// Reeds for the pond's edge: tall thin leaves and a few brown seed heads,
// growing from the bottom edge.
Image Reeds(int size = 256, uint32_t seed = 19);

// A distant tree line against the sky: hazy crowns of broadleaf and conifer
// trees, opaque at the bottom; tileable in u (wrap it round the horizon).
// width × height, both powers of two in 64..512.
Image DistantTreeLine(int width = 512, int height = 128, uint32_t seed = 20);

// --- Water (soft alpha, tileable; not cooled) ----------------------------

// Floating foam: broken patches of bubbles; alpha from bubble rims and
// patch density.
Image Foam(int size = 256, uint32_t seed = 21);

// Falling water: bright streaks along v on a thin translucent sheet; scroll
// it along v.
Image FallingWater(int size = 256, uint32_t seed = 22);

// Mist over a splash: pale wisps, thickest near v = 1 (the water), fading
// out towards the top and both sides; alpha mostly low.  Not tileable.
Image WaterMist(int size = 128, uint32_t seed = 28);

// Light playing on water or on what lies under it: a bright caustic network.
Image WaterCaustics(int size = 256, uint32_t seed = 23);

// --- Sky (unlit) ----------------------------------------------------------

// The sky dome, width × height (default 512 × 256): u is the azimuth
// clockwise seen from above with u = 0 north, 0.25 east, 0.5 south, 0.75
// west; v is 0 at the zenith and 1 at the horizon.  Deep blue overhead, pale
// near the horizon, a warm golden glow round the low sun in the west.
// Tileable in u.
Image SkyGradient(int width = 512, int height = 256, uint32_t seed = 24);

// Scattered fair-weather clouds with soft alpha, white tops, blue-grey
// bases; tileable.  Between the clouds the colour is a pale sky blue, so
// diffuse and alpha may scroll apart.
Image Clouds(int size = 512, uint32_t seed = 25);

// An elliptical gap in the clouds round (u, v), half axes ru and rv in
// texture units, with a ragged edge; it repeats with the texture.
struct CloudGap {
    float u = 0, v = 0, ru = 0.1f, rv = 0.1f;
};
Image CloudsWithGap(int size, uint32_t seed, const CloudGap& gap);

// The sun's disc on black, for the additive "Sun01" object.
Image SunDisc(int size = 128);

} // namespace imagegen
