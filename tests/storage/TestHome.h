// A private home for one test process: the registry files, the state directory
// (log, error reports) and the lock files of named mutexes all live in a fresh
// temporary directory, which is also the current directory while it exists.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }
    // host::StateDir() as seen while this home is active.
    std::filesystem::path StateDir() const;

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_PreviousDirectory;
    // False in a death test's child process on Windows, which is a new process
    // running the test again: it takes over its parent's home and leaves it be.
    bool m_Owned = true;
};

// Sets an environment variable of this process (value nullptr: removes it).
void SetTestVariable(const char* name, const char* value);

// Writes a registry value of the given type holding text, without terminator.
void SetRegistryText(HKEY root, const char* subKey, const char* name, const std::string& text,
                     DWORD type = REG_SZ);
// The text of a registry value up to its first zero byte; false when it is
// missing.
bool GetRegistryText(HKEY root, const char* subKey, const char* name, std::string& text);

// The whole content of a file ("" when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);
