// A log that only keeps its text, for tests that read what was logged.
#pragma once

#include "storage/ILog.h"

#include <string>
#include <vector>

// MemoryLog implements ILog by keeping all written text in one string, so a test can read back the
// whole log or check it line by line.
class MemoryLog : public ILog {
public:
    // Open ignores the file name and always returns S_OK without creating a file, so GetFileName
    // has nothing to report and returns an empty string.
    HRESULT Open(const std::string& /*fileName*/) override { return S_OK; }
    HRESULT Write(const std::string& text) override {
        m_Text += text;
        return S_OK;
    }
    std::string GetText() const override { return m_Text; }
    std::string GetFileName() const override { return std::string(); }

    // The logged lines without their "hh:mm:ss - " time prefix.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < m_Text.size()) {
            size_t end = m_Text.find('\n', start);
            if (end == std::string::npos) {
                end = m_Text.size();
            }
            std::string line = m_Text.substr(start, end - start);
            const size_t prefix = line.find(" - ");
            // The prefix is removed only when the first " - " begins at index 8, e.g. "12:34:56 -
            // Text" becomes "Text" after 11 characters (8 plus the three of " - ") are erased. A
            // line whose first " - " is elsewhere, or missing, is kept whole.
            if (prefix == 8) {
                line.erase(0, 11);
            }
            lines.push_back(line);
            // Skipping the newline means text ending in a single '\n' gives no empty last line,
            // because the loop stops at the end of the text; "a\n\n" gives "a" and then "".
            start = end + 1;
        }
        return lines;
    }
    bool Contains(const std::string& text) const { return m_Text.find(text) != std::string::npos; }
    void Clear() { m_Text.clear(); }

private:
    std::string m_Text;
};
