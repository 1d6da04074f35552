// Combining pictures and preparing them for the engine's texture kinds.
#pragma once

#include "tools/imagegen/Image.h"

namespace imagegen {

enum class Blend {
    Over,     // src colour over dst, src alpha as coverage; alphas combine
    Add,      // dst colour += src colour × src alpha; dst alpha kept
    Multiply, // dst colour × src colour, by src alpha; dst alpha kept
    Screen,   // 1 − (1 − dst)(1 − src), by src alpha; dst alpha kept
    Alpha,    // dst alpha = max(dst alpha, src alpha × coverage); colour from src where it wins
};

// dst combined with src, src's alpha scaled by coverage first.
Rgba BlendPixel(const Rgba& dst, Rgba src, float coverage, Blend mode);

// Blends src onto dst with src's top-left corner at (x, y); pixels outside
// dst are dropped.
void Composite(Image& dst, const Image& src, int x, int y, Blend mode);

// The same picture on black, for a colour-keyed diffuse-alpha map: texels
// with alpha below 0.5 become black, the others opaque and lifted so that
// their mean of red, green and blue is at least `floor`.  The engine's key
// makes texels with a mean below its threshold (4 of 255, or 1 of 15 for
// 16-bit textures) transparent, so the floor (default 40 of 255) keeps dark
// leaves opaque after JPEG coding and 4-bit quantisation.
Image ColorKeyed(const Image& image, float floor = 40.0f / 255.0f);

// The alpha channel as a grey opaque picture, for an alpha map (the engine
// takes alpha from the luminance of that image).
Image AlphaAsGrey(const Image& image);

// Colour × alpha, opaque: for a diffuse-alpha map without colour key, whose
// alpha the engine takes from the picture's own luminance.
Image Premultiplied(const Image& image);

// The scene's lit objects get the warm ambient colour (1, 0.85, 0.65) times
// the light map; textures made for them are cooled a little so the result
// lands near the intended colour without looking flat orange.
void CoolForWarmAmbient(Image& image);

} // namespace imagegen
