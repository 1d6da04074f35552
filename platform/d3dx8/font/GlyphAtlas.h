// Glyph bitmaps packed into one coverage image, row after row ("shelves"),
// with a pixel of empty border around each.  The font copies the image into
// its texture.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/d3dx8/font/FontFace.h"

namespace d3dx {

class GlyphAtlas {
public:
    struct Entry {
        int x, y;          // top-left corner in the atlas
        int width, height; // 0 for glyphs without pixels (space)
        int left, top;     // as GlyphBitmap
    };

    GlyphAtlas(UINT width, UINT height);

    UINT width() const { return width_; }
    UINT height() const { return height_; }
    const BYTE* coverage() const { return coverage_.data(); }

    const Entry* find(char32_t code) const;
    // nullptr when the glyph does not fit any more.
    const Entry* insert(char32_t code, const GlyphBitmap& glyph);
    // Forgets every glyph.
    void clear();

    // Rows changed since the last markClean, as [top, bottom); empty when top
    // >= bottom.
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void markClean();

private:
    UINT width_, height_;
    std::vector<BYTE> coverage_;
    std::unordered_map<char32_t, Entry> entries_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
};

} // namespace d3dx
