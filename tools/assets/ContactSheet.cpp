/*
 * Lays out a list of named images as a grid on a dark sheet, each drawn at the cell's width with
 * its height following the image's aspect ratio. Every image is composited over an 8-pixel
 * checkerboard so transparent parts stay visible. CatalogueTextures builds such a list by calling
 * each texture generator in a fixed order.
 */
#include "tools/assets/ContactSheet.h"

#include "tools/imagegen/Composite.h"
#include "tools/imagegen/Textures.h"

#include <algorithm>

namespace assets {

using namespace imagegen;

Image ContactSheet(const std::vector<NamedImage>& images, int cell, int columns, bool tiled) {
    // Rounds up: 28 images in 6 columns give (28+5)/6 = 5 rows.
    const int rows = int((images.size() + size_t(columns) - 1) / size_t(columns));
    const int gap = 4;
    // A 4-pixel gap surrounds every cell, so 6 columns of 128 give 6*132 + 4 = 796 pixels.
    Image sheet(columns * (cell + gap) + gap, rows * (cell + gap) + gap, Rgb8(40, 40, 44));
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& img = images[i].image;
        const int ox = gap + int(i % size_t(columns)) * (cell + gap);
        const int oy = gap + int(i / size_t(columns)) * (cell + gap);
        const float aspect = float(img.Height()) / img.Width();
        // Height follows the aspect ratio, so a 256x128 image in a 128 cell is drawn 64 high. It
        // never drops below one pixel.
        const int w = cell, h = std::max(1, int(cell * aspect));
        const float repeat = tiled ? 2.0f : 1.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at pixel centres. In tiled mode the coordinates run to 2, and the modulo
                // wraps them, so each image shows twice per axis and its seams become visible.
                const float u = (x + 0.5f) / w * repeat, v = (y + 0.5f) / h * repeat;
                const int sx = int(u * img.Width()) % img.Width();
                const int sy = int(v * img.Height()) % img.Height();
                const Rgba c = img.At(sx, sy);
                const bool dark = ((x / 8) + (y / 8)) % 2;
                const Rgba back = dark ? Rgb8(90, 90, 96) : Rgb8(150, 150, 156);
                // Each texture pixel is laid over the checker colour, never over the sheet's own
                // background.
                sheet.At(ox + x, oy + y) = BlendPixel(back, c, 1.0f, Blend::Over);
            }
    }
    return sheet;
}

// Returns 28 entries, named after the generators that made them.
std::vector<NamedImage> CatalogueTextures() {
    std::vector<NamedImage> out;
    out.push_back({"WeatheredPlanks", WeatheredPlanks()});
    out.push_back({"WetWheelWood", WetWheelWood()});
    out.push_back({"BarrelStaves", BarrelStaves()});
    out.push_back({"MillDoor", MillDoor()});
    out.push_back({"MillWindow", MillWindow()});
    out.push_back({"StoneBlocks", StoneBlocks()});
    out.push_back({"Shingles", Shingles()});
    out.push_back({"RustedIron", RustedIron()});
    out.push_back({"Bark", Bark()});
    out.push_back({"MeadowGrass", MeadowGrass()});
    out.push_back({"PathSoil", PathSoil()});
    out.push_back({"PondBank", PondBank()});
    out.push_back({"PondBed", PondBed()});
    out.push_back({"BankRock", BankRock()});
    out.push_back({"WetRock", WetRock()});
    out.push_back({"LeafCluster", LeafCluster()});
    out.push_back({"LeafCanopy", LeafCanopy()});
    out.push_back({"ConiferBranch", ConiferBranch()});
    out.push_back({"GrassBlades", GrassBlades()});
    out.push_back({"Reeds", Reeds()});
    out.push_back({"DistantTreeLine", DistantTreeLine()});
    out.push_back({"Foam", Foam()});
    out.push_back({"FallingWater", FallingWater()});
    out.push_back({"WaterCaustics", WaterCaustics()});
    out.push_back({"WaterMist", WaterMist()});
    out.push_back({"SkyGradient", SkyGradient()});
    out.push_back({"Clouds", Clouds()});
    out.push_back({"SunDisc", SunDisc()});
    return out;
}

} // namespace assets
