// The pictures the show loads as JPEGFILE resources: the sun halo, the lens
// flare sprites, the spray puff and the loading picture.  All are drawn on
// black (the flares, halo and spray are blended additively) and are
// deterministic.
#pragma once

#include "tools/imagegen/Image.h"

namespace imagegen {

// JPEGFILE 110: the sun's halo, a wide warm radial glow, 256 × 256.
Image SunHalo();

// The number of flare sprites (JPEGFILE 111 to 117).
constexpr int kFlareCount = 7;

// The edge length of flare sprite `number` (1..7): 64, except 128 for 5 and 6.
int FlareSpriteSize(int number);

// Flare sprite `number` (1..7, JPEGFILE 110 + number): soft discs, rings and
// hexagons, faintly tinted.  Throws std::invalid_argument for other numbers.
Image FlareSprite(int number);

// The light at the middle of the spray puff, far below white because the
// puffs of a splash pile up additively.
constexpr float kSprayPeak = 0.045f;

// JPEGFILE 118: a faint soft spray puff with a few droplets, 64 × 64.
Image SprayPuff();

// JPEGFILE 120: the loading picture, 512 × 512: the mill with its wheel by
// the pond at evening under the title "Velmora 3D", fading to black at the
// edges.  Throws std::runtime_error when the title font is missing.
Image LoadingPicture();

} // namespace imagegen
