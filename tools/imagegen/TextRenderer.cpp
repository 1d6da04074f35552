/*
 * Renders one line of text into a white mask using FreeType. It loads each glyph's bitmap while
 * moving a pen along the baseline with kerning, measures the inked box of all glyphs, then copies
 * their coverage into the mask's alpha. The library and face exist only inside the constructor.
 */
#include "tools/imagegen/TextRenderer.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace imagegen {

namespace {

struct LibraryCloser {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

struct Glyph {
    int left, top, width, rows; // bitmap placement relative to the pen origin
    int penX;
    std::vector<uint8_t> bits;
};

} // namespace

TextMask::TextMask(const std::string& text, const std::string& fontPath, int pixelHeight) {
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib))
        throw std::runtime_error("FreeType could not start");
    // Holding the library before the face is loaded releases it on every later throw. The face is
    // declared after it, so the face is destroyed first.
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), fontPath.c_str(), 0, &rawFace))
        throw std::runtime_error("cannot load font " + fontPath);
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelHeight)))
        throw std::runtime_error("font size not available");

    // Lay the glyphs out along the baseline with kerning, then fit the box.
    std::vector<Glyph> glyphs;
    int pen = 0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(face.get());
    // Each byte of text is looked up as one character code. A missing one gets index 0, which
    // turns off kerning on both of its sides.
    for (unsigned char ch : text) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), ch);
        if (kerning && previous && index) {
            FT_Vector delta;
            // Kerning and advance are in 26.6 fixed point; shifting by 6 drops the fraction, e.g.
            // 704 becomes 11 pixels.
            if (!FT_Get_Kerning(face.get(), previous, index, FT_KERNING_DEFAULT, &delta))
                pen += int(delta.x >> 6);
        }
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER))
            throw std::runtime_error("cannot render glyph");
        const FT_GlyphSlot slot = face.get()->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g{slot->bitmap_left, slot->bitmap_top, int(bm.width), int(bm.rows), pen, {}};
        g.bits.resize(size_t(g.width) * g.rows);
        // Rows are copied one at a time because a bitmap row spans pitch bytes, which may be more
        // than its width.
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(bm.buffer + ptrdiff_t(y) * bm.pitch, g.width,
                        g.bits.begin() + ptrdiff_t(y) * g.width);
        glyphs.push_back(std::move(g));
        pen += int(slot->advance.x >> 6);
        previous = index;
    }
    int minX = INT_MAX, maxX = INT_MIN, top = INT_MIN, bottom = INT_MAX;
    for (const Glyph& g : glyphs) {
        // Empty bitmaps such as spaces still moved the pen but do not widen the box.
        if (g.width == 0 || g.rows == 0)
            continue;
        minX = std::min(minX, g.penX + g.left);
        maxX = std::max(maxX, g.penX + g.left + g.width);
        top = std::max(top, g.top);
        bottom = std::min(bottom, g.top - g.rows);
    }
    if (minX > maxX)
        throw std::runtime_error("text has no visible glyphs");

    // Example: ink from x 0 to 20, top 15 and bottom -4 gives a 22 × 21 mask with baseline row 16,
    // leaving one clear pixel on each side.
    m_mask = Image(maxX - minX + 2, top - bottom + 2, Rgba{1, 1, 1, 0});
    m_baseline = top + 1;
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int px = g.penX + g.left + x - minX + 1;
                const int py = m_baseline - g.top + y;
                Rgba& dst = m_mask.At(px, py);
                // Taking the larger coverage keeps kerned glyphs that overlap at 1 or less.
                dst.a = std::max(dst.a, g.bits[size_t(y) * g.width + x] / 255.0f);
            }
    }
}

} // namespace imagegen
