/*
 * Lays out DrawText-style text into per-character positions. splitLines cuts the text at line
 * ends, breakWords optionally refills each line to the rectangle's width, and LayOutText then
 * aligns each line, spaces baselines one lineHeight apart and emits each non-tab character at its
 * pen position. Measure is shared by breaking and placement, so both see the same widths and tab
 * stops.
 */
#include "platform/d3dx8/font/TextLayout.h"

#include <algorithm>

#include <d3dx8core.h>

namespace d3dx {

namespace {

using Line = std::u32string;

std::vector<Line> splitLines(const std::u32string& text, bool singleLine) {
    std::vector<Line> lines;
    if (text.empty())
        return lines;
    lines.emplace_back();
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c != U'\r' && c != U'\n') {
            lines.back().push_back(c);
            continue;
        }
        // In single-line mode line ends are dropped, not turned into spaces.
        if (singleLine)
            continue;
        // "\r\n" ends one line, not two; a trailing line end leaves a final empty line, so "a\n"
        // gives "a" and "".
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        lines.emplace_back();
    }
    return lines;
}

class Measure {
public:
    Measure(const FontMetrics& metrics, bool expandTabs)
        : metrics_(metrics), expandTabs_(expandTabs) {}

    // Pen position after c, starting from x (measured from the line start).
    int after(char32_t c, int x) const {
        if (c == U'\t') {
            if (!expandTabs_)
                return x;
            // Stops lie every 8 space widths from the line start, at least 1 pixel apart; with a
            // 5-pixel space a tab at x=13 moves to 40 and one at 40 to 80.
            const int stop = std::max(1, 8 * metrics_.advance(U' '));
            return (x / stop + 1) * stop;
        }
        return x + metrics_.advance(c);
    }
    int width(const Line& line) const {
        int x = 0;
        for (char32_t c : line)
            x = after(c, x);
        return x;
    }

private:
    const FontMetrics& metrics_;
    bool expandTabs_;
};

Line trimmedRight(Line line) {
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
    return line;
}

// Greedy filling: words are moved to the next line when they would cross the
// right edge; a word wider than the rectangle keeps a line of its own.
std::vector<Line> breakWords(const Line& line, int maxWidth, const Measure& measure) {
    std::vector<Line> out;
    Line current;
    size_t i = 0;
    while (i < line.size()) {
        // A piece is a run of spaces plus the word after it, so spaces travel with the word they
        // precede.
        size_t end = i;
        while (end < line.size() && line[end] == U' ')
            ++end;
        while (end < line.size() && line[end] != U' ')
            ++end;
        const Line piece = line.substr(i, end - i);
        const Line candidate = current + piece;
        // Trailing spaces do not count against the width, and the first piece of a line always
        // stays even when too wide.
        if (!current.empty() && measure.width(trimmedRight(candidate)) > maxWidth) {
            out.push_back(trimmedRight(current));
            const size_t word = piece.find_first_not_of(U' ');
            // A word moved to a new line loses its leading spaces.
            current = word == Line::npos ? Line() : piece.substr(word);
        } else {
            current = candidate;
        }
        i = end;
    }
    out.push_back(trimmedRight(current));
    return out;
}

} // namespace

TextLayout LayOutText(const std::u32string& text, const RECT& rect, DWORD format,
                      const FontMetrics& metrics) {
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const Measure measure(metrics, (format & DT_EXPANDTABS) != 0);
    std::vector<Line> lines = splitLines(text, singleLine);
    if ((format & DT_WORDBREAK) && !singleLine) {
        std::vector<Line> broken;
        for (const Line& line : lines)
            for (Line& part : breakWords(line, int(rect.right - rect.left), measure))
                broken.push_back(std::move(part));
        lines = std::move(broken);
    }

    const int rectWidth = int(rect.right - rect.left);
    const int textHeight = int(lines.size()) * metrics.lineHeight;
    int top = int(rect.top);
    // Only single lines are placed vertically; e.g. rect top 0, bottom 100, lineHeight 20 with
    // DT_VCENTER gives top 40.
    if (singleLine && (format & DT_VCENTER))
        top = int(rect.top) + (int(rect.bottom - rect.top) - metrics.lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = int(rect.bottom) - metrics.lineHeight;

    TextLayout layout;
    int widest = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const int width = measure.width(line);
        widest = std::max(widest, width);
        int x = int(rect.left);
        if (format & DT_CENTER)
            x += (rectWidth - width) / 2;
        else if (format & DT_RIGHT)
            x = int(rect.right) - width;
        const int baseline = top + int(n) * metrics.lineHeight + metrics.ascent;
        int pen = 0;
        for (char32_t c : line) {
            // Tabs only move the pen and are never emitted.
            if (c != U'\t')
                layout.chars.push_back({c, x + pen, baseline});
            pen = measure.after(c, pen);
        }
    }
    // extent stays anchored at rect.left and rect.top whatever the alignment or vertical
    // placement.
    layout.extent =
        RECT{rect.left, rect.top, LONG(rect.left + widest), LONG(rect.top + textHeight)};
    // The height includes the vertical offset from DT_VCENTER or DT_BOTTOM, but is 0 when there
    // are no lines.
    layout.height = (top - int(rect.top)) + textHeight;
    if (lines.empty())
        layout.height = 0;
    return layout;
}

} // namespace d3dx
