// The registry and file helpers of the storage tests, the same on every host.
#include "tests/storage/TestHome.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Creates the key path when it is missing and stores exactly text.size() bytes, so no terminator
// is written; any failure throws. The key is closed before the status check, so a failed write
// does not leave it open.
void SetRegistryText(HKEY root, const char* subKey, const char* name, const std::string& text,
                     DWORD type) {
    HKEY key = nullptr;
    // RegCreateKeyExA takes its class as a non-const char pointer, hence a writable empty array.
    char noClass[] = "";
    if (RegCreateKeyExA(root, subKey, 0, noClass, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("cannot create registry key");
    }
    LSTATUS status = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                                    DWORD(text.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set registry value");
    }
}

bool GetRegistryText(HKEY root, const char* subKey, const char* name, std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD size = 0;
    // The first query passes no buffer and only fetches the value's size in bytes.
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        text.assign(size, '\0');
        found = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                                 &size) == ERROR_SUCCESS;
        // size now holds the bytes actually read; the next line then cuts the text at its first
        // zero byte.
        text.resize(size);
        text.resize(std::strlen(text.c_str())); // the text, without a stored terminator
    }
    RegCloseKey(key);
    return found;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    // Reads in binary mode, so the bytes come back untranslated.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
    // Replaces any earlier content, in binary mode so no line endings are translated.
    std::ofstream out(path, std::ios::binary);
    out << text;
}
