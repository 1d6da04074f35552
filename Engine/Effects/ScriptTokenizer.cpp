/*
 * Scans the text from m_Position onward, skipping blanks and "//" comments, and returns one token
 * per call until the text runs out.
 */
#include "Engine/Effects/ScriptTokenizer.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string ScriptTokenizer::nextToken() {
    for (;;) {
        while (m_Position < m_Text.size() && isBlank(m_Text[m_Position]))
            ++m_Position;
        // An empty result only ever means the end, since every real token is at least one
        // character long.
        if (m_Position == m_Text.size())
            return {};

        const size_t start = m_Position;
        // Any byte that is not an ASCII letter or digit is a token by itself, bytes above 127
        // included, so "<=" gives "<" and then "=".
        if (!isWordChar(m_Text[m_Position])) {
            ++m_Position;
            const bool comment =
                m_Text[start] == '/' && m_Position < m_Text.size() && m_Text[m_Position] == '/';
            if (!comment)
                return std::string(m_Text.substr(start, 1));
            // Skip the whole line, however long, and read the token after it.
            const size_t end = m_Text.find('\n', m_Position);
            // A comment on a last line that has no newline ends the text.
            m_Position = end == std::string_view::npos ? m_Text.size() : end + 1;
            continue;
        }

        while (m_Position < m_Text.size() && isWordChar(m_Text[m_Position]))
            ++m_Position;
        return std::string(m_Text.substr(start, m_Position - start));
    }
}
