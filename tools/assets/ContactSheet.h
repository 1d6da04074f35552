// Preview sheets of the generated pictures, for looking at them while
// working on the generators.
#pragma once

#include "tools/imagegen/Image.h"

#include <string>
#include <vector>

namespace assets {

struct NamedImage {
    std::string name;
    imagegen::Image image;
};

// The pictures laid out in a grid of cells `cell` pixels wide (each picture
// scaled to fit); alpha is shown over a grey checkerboard.  With `tiled`
// each picture is shown 2 × 2 at half size, so seams of tileable textures
// show.
imagegen::Image ContactSheet(const std::vector<NamedImage>& images, int cell, int columns,
                             bool tiled);

// Every texture of the catalogue at its default size, by name.
std::vector<NamedImage> CatalogueTextures();

} // namespace assets
