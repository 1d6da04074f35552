// The text form of the tuning table: "name value" per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ControlEntry {
    std::string name;
    float value = 0.0f;
};

// Appends the entries of control-file text to entries and returns how many
// lines that held something could not be read.  Lines end with "\n", "\r\n"
// or "\r"; UTF-8 byte-order marks before a name are skipped.  A line must start with a name
// (no white space, no NUL) followed by a number; any other line is skipped
// whole, so nothing of it comes back in a later write.
unsigned ParseControlText(std::string_view text, std::vector<ControlEntry>& entries);

// Every entry as "%s %f\n", in order: the text ParseControlText reads back.
std::string FormatControlText(const std::vector<ControlEntry>& entries);
