// The plain-text log: every write goes to the open file, flushed at once, and is
// also kept in memory so that an error report can carry the whole run.
#pragma once

#include "storage/ILog.h"

#include <cstdio>
#include <string>

class LogFile : public ILog {
public:
    // Constant initialisation, so the process-wide log exists before any other
    // static object is constructed and outlives them all.
    constexpr LogFile() = default;
    ~LogFile() override;

    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    HRESULT Open(const std::string& fileName) override;
    // Opens "default.log" in the current directory when no file is open yet.
    HRESULT Write(const std::string& text) override;
    HRESULT Close() override;
    std::string GetText() const override { return m_Text; }
    std::string GetFileName() const override { return m_FileName; }

    bool IsOpen() const { return m_Open; }

private:
    bool m_Open = false;
    std::string m_FileName;
    std::FILE* m_pFile = nullptr;
    std::string m_Text;
};
