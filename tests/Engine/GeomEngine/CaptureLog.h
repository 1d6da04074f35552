// A log that keeps what is written, so tests can read the lines back.
#pragma once

#include "storage/ILog.h"

#include <string>

class CaptureLog : public ILog {
public:
    HRESULT Open(const std::string&) override { return S_OK; }
    HRESULT Write(const std::string& text) override {
        m_text += text;
        return S_OK;
    }
    std::string GetText() const override { return m_text; }
    std::string GetFileName() const override { return {}; }

    bool Contains(const std::string& part) const { return m_text.find(part) != std::string::npos; }
    size_t LineCount() const {
        size_t lines = 0;
        for (char c : m_text) {
            lines += c == '\n';
        }
        return lines;
    }

private:
    std::string m_text;
};
