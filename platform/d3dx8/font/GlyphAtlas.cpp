/*
 * Packs glyph coverage into one byte image along shelves: insert fills the current shelf left to
 * right, opens a new shelf below the tallest glyph when the width runs out, and records each
 * code's place. A dirty row range grows with each insert until markClean empties it; clear resets
 * everything.
 */
#include "platform/d3dx8/font/GlyphAtlas.h"

#include <algorithm>

namespace d3dx {

GlyphAtlas::GlyphAtlas(UINT width, UINT height)
    : width_(width), height_(height), coverage_(size_t(width) * height, 0) {
    // A new image counts as dirty over all rows [0, height), so its zeroed contents get uploaded
    // once.
    dirtyBottom_ = int(height);
}

const GlyphAtlas::Entry* GlyphAtlas::find(char32_t code) const {
    const auto it = entries_.find(code);
    return it == entries_.end() ? nullptr : &it->second;
}

const GlyphAtlas::Entry* GlyphAtlas::insert(char32_t code, const GlyphBitmap& glyph) {
    if (const Entry* existing = find(code))
        return existing;
    Entry entry{0, 0, glyph.width, glyph.height, glyph.left, glyph.top};
    if (glyph.width > 0 && glyph.height > 0) {
        // The +1 keeps a blank column after each glyph and a blank row under each shelf, so
        // filtering never picks up a neighbour.
        if (shelfX_ + glyph.width + 1 > int(width_)) {
            shelfY_ += shelfHeight_ + 1;
            shelfX_ = 1;
            shelfHeight_ = 0;
        }
        if (shelfX_ + glyph.width + 1 > int(width_) || shelfY_ + glyph.height + 1 > int(height_))
            return nullptr;
        entry.x = shelfX_;
        entry.y = shelfY_;
        for (int y = 0; y < glyph.height; ++y)
            std::copy_n(&glyph.coverage[size_t(y) * glyph.width], glyph.width,
                        &coverage_[size_t(entry.y + y) * width_ + entry.x]);
        shelfX_ += glyph.width + 1;
        shelfHeight_ = std::max(shelfHeight_, glyph.height);
        if (dirtyTop_ >= dirtyBottom_) {
            dirtyTop_ = entry.y;
            dirtyBottom_ = entry.y + glyph.height;
        } else {
            dirtyTop_ = std::min(dirtyTop_, entry.y);
            dirtyBottom_ = std::max(dirtyBottom_, entry.y + glyph.height);
        }
    }
    return &entries_.emplace(code, entry).first->second;
}

void GlyphAtlas::clear() {
    entries_.clear();
    std::fill(coverage_.begin(), coverage_.end(), BYTE(0));
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    dirtyTop_ = 0;
    dirtyBottom_ = int(height_);
}

void GlyphAtlas::markClean() {
    dirtyTop_ = dirtyBottom_ = 0;
}

} // namespace d3dx
