/*
 * Wraps one FreeType library and face sized from a LOGFONT-style height. Open creates both
 * handles, refuses faces that are not scalable and requests the size; the constructor then takes
 * ascent and descent from the scaled design metrics. advance caches pen advances per character,
 * while render rasterises a glyph into a packed 8-bit coverage copy. Handles owns the FreeType
 * objects for the FontFace's lifetime.
 */
#include "platform/d3dx8/font/FontFace.h"

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace d3dx {

// The face is freed before the library it came from; either may still be null when Open fails
// partway.
struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// 26.6 fixed point is 64ths of a pixel; adding 32 rounds to nearest, so 95 gives 1 and 96 gives 2.
int roundedPixels(FT_Pos value26_6) {
    return int((value26_6 + 32) >> 6);
}

} // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, LONG height) {
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0 ||
        FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0 ||
        !FT_IS_SCALABLE(handles->face))
        return nullptr;
    if (height == 0)
        height = 16;
    FT_Size_RequestRec request{};
    // Positive asks for that cell height, negative for that em size; -12 becomes a nominal request
    // of 12 × 64 = 768.
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = FT_Long(std::labs(height)) * 64;
    if (FT_Request_Size(handles->face, &request) != 0)
        return nullptr;
    std::unique_ptr<FontFace> face(new FontFace(std::move(handles)));
    return face;
}

// The size's own ascender and descender are rounded outwards for hinting;
// the scaled design values, rounded to the nearest pixel, are the cell a GDI
// font of this height has.
FontFace::FontFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {
    const FT_Face face = handles_->face;
    const FT_Fixed scale = face->size->metrics.y_scale;
    ascent_ = roundedPixels(FT_MulFix(face->ascender, scale));
    // FreeType's descender is negative, so it is negated to give a positive depth.
    descent_ = roundedPixels(FT_MulFix(-face->descender, scale));
}

FontFace::~FontFace() = default;

int FontFace::advance(char32_t code) {
    const auto it = advances_.find(code);
    if (it != advances_.end())
        return it->second;
    int pixels = 0;
    if (FT_Load_Char(handles_->face, FT_ULong(code), FT_LOAD_DEFAULT) == 0)
        pixels = roundedPixels(handles_->face->glyph->advance.x);
    // Load failures are cached as 0 too, so they are not retried on every call.
    advances_.emplace(code, pixels);
    return pixels;
}

GlyphBitmap FontFace::render(char32_t code) {
    GlyphBitmap glyph;
    if (FT_Load_Char(handles_->face, FT_ULong(code), FT_LOAD_RENDER) != 0)
        return glyph;
    const FT_GlyphSlot slot = handles_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = roundedPixels(slot->advance.x);
    // Spaces and non-gray bitmaps keep only their advance, with width and height 0.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return glyph;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.coverage.resize(size_t(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * glyph.width + x] =
                bitmap.buffer[ptrdiff_t(y) * bitmap.pitch + x];
    return glyph;
}

} // namespace d3dx
