// The abstract log: where engine code sends its lines.  LogFile is the one
// implementation the program uses.
#pragma once

#include <windows.h>

#include <string>

class ILog {
public:
    virtual ~ILog() = default;

    // Opens (creates or truncates) the named file; E_FAIL when it cannot.
    virtual HRESULT Open(const std::string& fileName) = 0;
    // Records the text and writes it to the file.
    virtual HRESULT Write(const std::string& text) = 0;
    virtual HRESULT Close() { return S_OK; }
    // Everything written so far, whether or not a file was open.
    virtual std::string GetText() const { return std::string(); }
    virtual std::string GetFileName() const = 0;
};
