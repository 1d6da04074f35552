// Runs the built program as a separate process, in a small window for one frame.
#include "app/Product.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs velmora for one frame in the home's current directory and returns its
// exit code (-1 when it could not be run).
int RunProgram(const TestHome& home) {
    const std::string arguments = "--window 64x48 --frames 1";
    fs::path codeFile = home.Root() / "exit-code";
    std::string command = "cd '" + fs::current_path().string() + "' && '" VELMORA_EXE "' " +
                          arguments + " >/dev/null 2>'" + (home.Root() / "stderr").string() +
                          "'; echo $? > '" + codeFile.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return -1;
    }
    std::istringstream text(ReadWholeFile(codeFile));
    int code = -1;
    text >> code;
    return code;
}

std::string FirstLine(const fs::path& path) {
    std::istringstream text(ReadWholeFile(path));
    std::string line;
    std::getline(text, line);
    return line;
}

} // namespace

TEST(Program, StartsLogsItsBannerAndEndsWithZero) {
    TestHome home;
    EXPECT_EQ(RunProgram(home), 0);
    std::string line = FirstLine(home.StateDir() / "Velmora.log");
    const std::string banner = "Velmora 3D Screensaver 1.1 (Jul 30 2003 15:48:22)";
    ASSERT_GE(line.size(), banner.size());
    EXPECT_EQ(line.substr(line.size() - banner.size()), banner);
    EXPECT_FALSE(fs::exists("values.txt"));
}

TEST(Program, SecondInstanceEndsWithZeroWithoutTouchingTheLog) {
    TestHome home;
    fs::create_directories(home.StateDir());
    WriteWholeFile(home.StateDir() / "Velmora.log", "previous run\n");
    HANDLE first = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RunProgram(home), 0);
    EXPECT_EQ(ReadWholeFile(home.StateDir() / "Velmora.log"), "previous run\n");
    // Started by hand with options, it says why it did nothing.
    EXPECT_EQ(ReadWholeFile(home.Root() / "stderr"), "velmora: another instance is running\n");
    CloseHandle(first);
}

TEST(Program, ExternalControlFileIsWrittenBackAtExit) {
    TestHome home;
    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLoadExternalControlFileValue, "1");
    WriteWholeFile("values.txt", "CameraSpeed\t0.5\n");
    EXPECT_EQ(RunProgram(home), 0);
    // The file's own row comes first, in the written form; rows for names the
    // run asked for follow it.
    std::string written = ReadWholeFile("values.txt");
    EXPECT_EQ(written.substr(0, 21), "CameraSpeed 0.500000\n") << written;
}
