// Text set in a TrueType font, for titles painted into pictures.
#pragma once

#include "tools/imagegen/Image.h"

#include <string>

namespace imagegen {

// The bold sans-serif face the titles use.
inline constexpr const char* kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One line of text as a coverage mask: white, alpha = glyph coverage, with
// `pixelHeight` the font's em size in pixels and a one-pixel transparent
// margin.  The baseline lies at row Baseline() of the result.  Throws
// std::runtime_error when the font cannot be loaded.
class TextMask {
public:
    TextMask(const std::string& text, const std::string& fontPath, int pixelHeight);

    const Image& Mask() const { return m_mask; }
    int Baseline() const { return m_baseline; }

private:
    Image m_mask;
    int m_baseline = 0;
};

} // namespace imagegen
