/*
 * Converts between raw pixel memory and the float Image one pixel at a time. ReadImage assembles
 * each pixel's bytes with ReadRaw and turns them into Rgba with Decode. WriteImage goes the other
 * way with Encode and WriteRaw. Rows are addressed as y × pitch in signed arithmetic, and the
 * pixels within a row are bytesPerPixel apart.
 */
#include "platform/d3dx8/tex/Image.h"

namespace d3dx {

Image ReadImage(const BYTE* bits, INT pitch, const PixelLayout& layout, UINT width, UINT height) {
    Image image(width, height);
    for (UINT y = 0; y < height; ++y) {
        // The offset is computed in ptrdiff_t, so y × pitch does not wrap in unsigned arithmetic
        // when the pitch is negative.
        const BYTE* row = bits + ptrdiff_t(y) * pitch;
        for (UINT x = 0; x < width; ++x)
            image.at(x, y) = Decode(
                layout, ReadRaw(row + size_t(x) * layout.bytesPerPixel, layout.bytesPerPixel));
    }
    return image;
}

void WriteImage(BYTE* bits, INT pitch, const PixelLayout& layout, const Image& image) {
    // The image's own width and height set the extent, so the destination memory must hold at
    // least that many rows and pixels.
    for (UINT y = 0; y < image.height; ++y) {
        BYTE* row = bits + ptrdiff_t(y) * pitch;
        for (UINT x = 0; x < image.width; ++x)
            WriteRaw(row + size_t(x) * layout.bytesPerPixel, layout.bytesPerPixel,
                     Encode(layout, image.at(x, y)));
    }
}

} // namespace d3dx
