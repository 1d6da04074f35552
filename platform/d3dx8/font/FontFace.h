// One font file opened with FreeType at one pixel size: metrics, advances and
// glyph coverage bitmaps.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wintypes.h>

namespace d3dx {

struct GlyphBitmap {
    int width = 0, height = 0;
    // Offset of the bitmap's top-left corner from the pen position on the
    // baseline (top is upwards, so the bitmap starts top pixels above it).
    int left = 0, top = 0;
    int advance = 0;
    std::vector<BYTE> coverage; // width × height, 0 = empty, 255 = covered
};

class FontFace {
public:
    // Opens the file at the size of a LOGFONT height: positive = cell height
    // (ascent + descent), negative = character (em) height, 0 = a 16-pixel
    // cell.  nullptr when the file cannot be read as a font.
    static std::unique_ptr<FontFace> Open(const std::string& path, LONG height);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineHeight() const { return ascent_ + descent_; }

    // Whole-pixel pen advance of a character (0 for one the face cannot load).
    int advance(char32_t code);
    GlyphBitmap render(char32_t code);

private:
    struct Handles;
    explicit FontFace(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
    int ascent_ = 0, descent_ = 0;
    std::unordered_map<char32_t, int> advances_;
};

} // namespace d3dx
