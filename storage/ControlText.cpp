/*
 * Converts between control-file text and ControlEntry lists. ParseControlText splits the text into
 * lines, hands each line to ParseLine and counts the lines that have content but fail to parse.
 * FormatControlText writes each entry as name, space, number, which is the form that parser reads
 * back.
 */
#include "storage/ControlText.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsSpace(char c) {
    // Line-ending characters are not treated as blanks, since the text is split on them before
    // this is used.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view SkipSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Leading blanks and byte-order marks (editors put one at the start of the
// file, concatenated files anywhere): no name starts with one.
std::string_view SkipLead(std::string_view text) {
    // Alternates between skipping blanks and skipping marks, so any mix of the two before a name
    // is skipped.
    for (text = SkipSpace(text); text.starts_with(kByteOrderMark); text = SkipSpace(text)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// "%s %f" on one line: a name without white space, then a number.
bool ParseLine(std::string_view line, ControlEntry& entry) {
    // A NUL anywhere rejects the whole line.
    if (line.find('\0') != std::string_view::npos) {
        return false;
    }
    line = SkipLead(line);
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsSpace(line[nameEnd])) {
        ++nameEnd;
    }
    if (nameEnd == 0) {
        return false;
    }
    // Copied to a std::string because strtof needs a terminated string. Text after the number is
    // ignored: "speed 2.5 x" gives speed = 2.5, while "speed" alone has no number and is skipped.
    std::string number(SkipSpace(line.substr(nameEnd)));
    char* end = nullptr;
    float value = std::strtof(number.c_str(), &end);
    if (end == number.c_str()) {
        return false;
    }
    entry.name.assign(line.substr(0, nameEnd));
    entry.value = value;
    return true;
}

} // namespace

unsigned ParseControlText(std::string_view text, std::vector<ControlEntry>& entries) {
    unsigned skipped = 0;
    while (!text.empty()) {
        std::size_t lineEnd = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, lineEnd);
        ControlEntry entry;
        if (ParseLine(line, entry)) {
            entries.push_back(std::move(entry));
        } else if (!SkipLead(line).empty()) {
            ++skipped;
        }
        if (lineEnd == std::string_view::npos) {
            break;
        }
        // "\r\n" is consumed as one line ending, and a lone "\r" or "\n" as one. Text that ends in
        // a newline stops here without producing an extra empty line.
        bool crlf = text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n';
        text.remove_prefix(lineEnd + (crlf ? 2 : 1));
    }
    return skipped;
}

std::string FormatControlText(const std::vector<ControlEntry>& entries) {
    std::string text;
    char number[64];
    for (const ControlEntry& entry : entries) {
        // %f writes six decimals, so 2.5 becomes " 2.500000". Even the largest float fits in
        // number.
        std::snprintf(number, sizeof number, " %f\n", double(entry.value));
        text += entry.name;
        text += number;
    }
    return text;
}
