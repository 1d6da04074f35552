#include "tests/storage/TestHome.h"

#include <host/paths.h>
#include <host/registry.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TestHome::TestHome() {
    std::random_device random;
    m_Root = std::filesystem::temp_directory_path() /
             ("velmora-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_Root / "config");
    std::filesystem::create_directories(m_Root / "state");
    std::filesystem::create_directories(m_Root / "run");
    std::filesystem::create_directories(m_Root / "cwd");
    setenv("XDG_CONFIG_HOME", (m_Root / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (m_Root / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_Root / "run").c_str(), 1);
    host::Registry::Reset();
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Root / "cwd");
}

TestHome::~TestHome() {
    std::error_code error;
    std::filesystem::current_path(m_PreviousDirectory, error);
    host::Registry::Reset();
    std::filesystem::remove_all(m_Root, error);
}

std::filesystem::path TestHome::StateDir() const {
    return host::StateDir();
}

void SetRegistryText(HKEY root, const char* subKey, const char* name, const std::string& text,
                     DWORD type) {
    HKEY key = nullptr;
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
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        text.assign(size, '\0');
        found = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                                 &size) == ERROR_SUCCESS;
        text.resize(size);
        text.resize(std::strlen(text.c_str())); // the text, without a stored terminator
    }
    RegCloseKey(key);
    return found;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
