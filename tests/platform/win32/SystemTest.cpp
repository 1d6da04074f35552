// Module, directory and host queries.
#include <windows.h>

#include <host/os.h>
#include <host/paths.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

TEST(SystemTest, ModuleFileNameIsThisProgram) {
    char path[4096];
    // GetModuleFileNameA returns the number of characters copied without the terminator, so
    // exactly n characters form the path.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    std::string full(path, n);
    EXPECT_NE(full.find("velmora_win32_tests"), std::string::npos) << full;
    char small[5];
    // With room for 5 characters the path is truncated and still terminated: the return equals the
    // buffer size, and small holds the first 4 characters followed by a zero.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), full.substr(0, 4));
    // Asking for a module that is not loaded gives nullptr and sets ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(GetModuleHandleA("MAPI32.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(SystemTest, CurrentDirectoryReportsTheSizeItNeeds) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const DWORD length = static_cast<DWORD>(std::string(cwd).size());
    // With no buffer the call returns the size needed including the terminator, and with enough
    // room the length without it: for a directory "/tmp" these are 5 and 4.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), length);
    EXPECT_STREQ(buffer, cwd);
}

TEST(SystemTest, VersionDescribesTheRealHost) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    unsigned major = 0, minor = 0;
    // A host release such as "6.1.0-generic" parses to major 6 and minor 1, which GetVersionExA
    // must report.
    ASSERT_EQ(std::sscanf(names.release, "%u.%u", &major, &minor), 2);
    EXPECT_EQ(info.dwMajorVersion, major);
    EXPECT_EQ(info.dwMinorVersion, minor);
    const std::string description = host::OsDescription();
    // rfind at position 0 checks that the description starts with the system name, a space and the
    // release.
    EXPECT_EQ(description.rfind(std::string(names.sysname) + " " + names.release, 0), 0u)
        << description;
    EXPECT_EQ(description.find('\n'), std::string::npos);
    // A size field smaller than the structure makes the call fail.
    info.dwOSVersionInfoSize = 8;
    EXPECT_FALSE(GetVersionExA(&info));
}

TEST(SystemTest, MemoryAndProcessorsAreThoseOfTheHost) {
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 0u);
    // Available memory cannot exceed the total, and the load is a percentage.
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
    EXPECT_LE(memory.dwMemoryLoad, 100u);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwNumberOfProcessors, static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(system.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
}

TEST(SystemTest, FoldersFollowTheXdgVariables) {
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"};
    // The variables are saved here and restored at the end because every test in the process
    // shares one environment.
    std::string saved[3];
    bool wasSet[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        wasSet[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    // A relative XDG_STATE_HOME is disregarded, so the state folder falls back to
    // HOME/.local/state.
    setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(host::ConfigDir(), "/somewhere/config/velmora");
    EXPECT_EQ(host::StateDir(), "/home/tester/.local/state/velmora");
    // Without XDG_CONFIG_HOME the config folder falls back to HOME/.config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::ConfigDir(), "/home/tester/.config/velmora");
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

TEST(SystemTest, WithoutARuntimeFolderLocksGoToAPrivateFolderOfTheUser) {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = value != nullptr ? value : "";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string dir = host::RuntimeDir();
    // Another user's show must not share (or be locked out of) the same lock files.
    EXPECT_EQ(dir, "/tmp/velmora-runtime-" + std::to_string(getuid()));
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    if (value != nullptr) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
}

} // namespace
