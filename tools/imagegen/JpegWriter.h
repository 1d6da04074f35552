// JPEG coding of generated pictures, as the scene files and resources carry
// them.  Coding is deterministic: the same picture gives the same bytes.
#pragma once

#include "tools/imagegen/Image.h"

#include <cstdint>
#include <vector>

namespace imagegen {

// The fixed qualities of the generated JPEGs (never chroma-subsampled):
// pictures and alpha images code at kJpegQuality; colour-keyed cut-outs at
// kCutoutJpegQuality, because coding ripples beside a sharp silhouette would
// lift the black around it above the engine's key (a mean of 4 of 255) and
// leave dark specks round every leaf.
constexpr int kJpegQuality = 92;
constexpr int kCutoutJpegQuality = 98;

enum class JpegKind {
    Color,  // three-component YCbCr from the colour channels; alpha ignored
    Grey,   // one component: the mean of the colour channels
    Cutout, // as Color, at the cut-out quality: for ColorKeyed pictures
};

// Baseline JPEG bytes of the picture.  Throws std::runtime_error if libjpeg
// fails.
std::vector<uint8_t> EncodeJpeg(const Image& image, JpegKind kind = JpegKind::Color);

} // namespace imagegen
