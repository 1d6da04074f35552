// Where DrawText puts each character: lines, word breaks and alignment in a
// rectangle, as GDI lays text out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wintypes.h>

namespace d3dx {

struct PlacedChar {
    char32_t code;
    int x;        // pen position
    int baseline; // y of the baseline
};

struct TextLayout {
    std::vector<PlacedChar> chars; // visible characters only
    RECT extent{};                 // what DT_CALCRECT reports
    int height = 0;                // what DrawText returns
};

struct FontMetrics {
    int ascent;
    int lineHeight;
    std::function<int(char32_t)> advance;
};

// Lines end at "\n", "\r\n" or "\r" unless DT_SINGLELINE; DT_WORDBREAK
// breaks lines between words to fit the rectangle's width; DT_CENTER and
// DT_RIGHT align each line; DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE
// line vertically; DT_EXPANDTABS expands tabs to 8 spaces' width, otherwise
// tabs take no room.
TextLayout LayOutText(const std::u32string& text, const RECT& rect, DWORD format,
                      const FontMetrics& metrics);

} // namespace d3dx
