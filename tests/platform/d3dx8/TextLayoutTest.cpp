/*
 * Checks d3dx::LayOutText against fixed metrics in which every character is 10 pixels wide and
 * each line is 20 high with the baseline 16 below its top. Every expected x, baseline and height
 * is therefore plain arithmetic on the rectangle. Text is passed through Cp1251ToUnicode before
 * layout, and the last test checks that mapping on its own, byte by byte and as a string.
 */
#include "platform/d3dx8/font/TextLayout.h"

#include <d3dx8core.h>

#include <gtest/gtest.h>

#include "platform/d3dx8/font/Cp1251.h"

using d3dx::LayOutText;
using d3dx::TextLayout;

namespace {

// Every character 10 pixels wide, lines 20 high with the baseline at 16.
const d3dx::FontMetrics kMetrics{16, 20, [](char32_t) { return 10; }};

TextLayout lay(const char* text, RECT rect, DWORD format) {
    return LayOutText(d3dx::Cp1251ToUnicode(text, std::strlen(text)), rect, format, kMetrics);
}

std::vector<int> xs(const TextLayout& layout) {
    std::vector<int> out;
    for (const auto& c : layout.chars)
        out.push_back(c.x);
    return out;
}

} // namespace

TEST(D3DXTextLayout, AlignsEachLineInTheRectangle) {
    const RECT rect{100, 50, 200, 150};
    // The 30-pixel text in a 100-pixel rectangle starts at 100, at 100 + (100 - 30) / 2 = 135, or
    // at 200 - 30 = 170.
    EXPECT_EQ(xs(lay("abc", rect, DT_LEFT)), (std::vector<int>{100, 110, 120}));
    EXPECT_EQ(xs(lay("abc", rect, DT_CENTER)), (std::vector<int>{135, 145, 155}));
    EXPECT_EQ(xs(lay("abc", rect, DT_RIGHT)), (std::vector<int>{170, 180, 190}));
    // \r\n counts as one break: three characters, two lines, baselines 50 + 16 and 50 + 20 + 16,
    // and the lone c centred at 100 + 45.
    const TextLayout two = lay("ab\r\nc", rect, DT_CENTER);
    ASSERT_EQ(two.chars.size(), 3u);
    EXPECT_EQ(two.chars[0].baseline, 66);
    EXPECT_EQ(two.chars[2].baseline, 86);
    EXPECT_EQ(two.chars[2].x, 145);
    EXPECT_EQ(two.height, 40);
}

TEST(D3DXTextLayout, VerticalPlacementNeedsASingleLine) {
    const RECT rect{0, 0, 100, 100};
    EXPECT_EQ(lay("x", rect, DT_SINGLELINE | DT_VCENTER).chars[0].baseline, 40 + 16);
    // Height is measured from the rectangle's top, so a centred line starting at 40 and 20 high
    // gives 60.
    EXPECT_EQ(lay("x", rect, DT_SINGLELINE | DT_VCENTER).height, 60);
    EXPECT_EQ(lay("x", rect, DT_SINGLELINE | DT_BOTTOM).chars[0].baseline, 80 + 16);
    EXPECT_EQ(lay("x", rect, DT_VCENTER).chars[0].baseline, 16); // ignored without it
    const TextLayout joined = lay("a\nb", rect, DT_SINGLELINE);
    // The newline is dropped rather than breaking the line or taking width.
    EXPECT_EQ(xs(joined), (std::vector<int>{0, 10}));
    EXPECT_EQ(joined.height, 20);
}

TEST(D3DXTextLayout, WordBreakMovesWordsToTheNextLine) {
    const RECT rect{0, 0, 75, 200};
    const TextLayout layout = lay("one two three", rect, DT_WORDBREAK);
    // "one two" is 70 pixels and fits in 75; adding " three" would not, so the break falls on that
    // space. Index 7 is then the t of three, at x 0 on the second line, baseline 20 + 16, and the
    // widest line ends at 70.
    ASSERT_EQ(layout.chars.size(), 12u);     // the breaking space goes
    EXPECT_EQ(layout.chars[4].x, 40);        // "one two" fits in 75
    EXPECT_EQ(layout.chars[7].baseline, 36); // "three" on line two
    EXPECT_EQ(layout.chars[7].x, 0);
    EXPECT_EQ(layout.height, 40);
    EXPECT_EQ(layout.extent.right, 70);
    // A word wider than the rectangle keeps a line of its own.
    const TextLayout wide = lay("a abcdefghij b", rect, DT_WORDBREAK);
    // abcdefghij is 100 pixels, wider than 75, so a, that word and b take three lines, 60 high.
    EXPECT_EQ(wide.height, 60);
}

TEST(D3DXTextLayout, TabsAndEmptyText) {
    const RECT rect{0, 0, 400, 100};
    // With DT_EXPANDTABS the tab moves b to the next stop, 80 = 8 characters of 10; without it the
    // tab adds no width. In both cases the tab yields no character.
    EXPECT_EQ(xs(lay("a\tb", rect, DT_EXPANDTABS)), (std::vector<int>{0, 80}));
    EXPECT_EQ(xs(lay("a\tb", rect, 0)), (std::vector<int>{0, 10}));
    const TextLayout empty = lay("", rect, 0);
    EXPECT_TRUE(empty.chars.empty());
    EXPECT_EQ(empty.height, 0);
}

TEST(D3DXCp1251, MapsCyrillicAndKeepsAscii) {
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE('A')), U'A');
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0xC0)), U'\u0410'); // А
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0xFF)), U'\u044F'); // я
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0xA8)), U'\u0401'); // Ё
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0xB8)), U'\u0451'); // ё
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0xB9)), U'\u2116'); // №
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0x88)), U'\u20AC'); // €
    // 0x98 has no mapping and becomes the replacement character U+FFFD.
    EXPECT_EQ(d3dx::Cp1251ToUnicode(BYTE(0x98)), U'\uFFFD');
    EXPECT_EQ(d3dx::Cp1251ToUnicode("\xD8\xE0\xE3: %f", 7), U"Шаг: %f");
}
