#include "storage/LogFile.h"

namespace {
const char* const kFallbackLogName = "default.log";
}

LogFile::~LogFile() {
    Close();
}

HRESULT LogFile::Open(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "w+");
    if (file == nullptr) {
        return E_FAIL;
    }
    // A second open replaces the first stream instead of leaking it.
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
    }
    m_pFile = file;
    m_Open = true;
    m_FileName = fileName;
    return S_OK;
}

HRESULT LogFile::Write(const std::string& text) {
    m_Text += text;
    if (!m_Open) {
        Open(kFallbackLogName);
    }
    if (!m_Open) {
        return S_OK;
    }
    // Stream errors are ignored: there is nowhere to report them.
    std::fwrite(text.data(), 1, text.size(), m_pFile);
    std::fflush(m_pFile);
    return S_OK;
}

HRESULT LogFile::Close() {
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_Open = false;
    return S_OK;
}
