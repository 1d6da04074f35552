// Splits an effect script into tokens: runs of ASCII letters and digits, and
// every other non-blank character on its own. "//" starts a comment that runs
// to the end of its line.
#pragma once

#include <string>
#include <string_view>

class ScriptTokenizer {
public:
    explicit ScriptTokenizer(std::string_view text) : m_Text(text) {}

    // The next token; empty at the end of the text.
    std::string nextToken();

private:
    std::string_view m_Text;
    size_t m_Position = 0;
};
