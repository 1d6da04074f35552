// The show run by a screensaver host: drawn into a window the host made, at
// that window's size, one copy per window at once, ended by SIGTERM; and the
// frame-rate cap, which lets the processor rest between frames.
#include "tests/app/shell/ProgramRun.h"
#include "tests/app/show/HostXWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The program in the background, its output in a file.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> all = {VELMORA_EXE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Ended {
    bool ended = false;
    int exitCode = -1; // -1 also for an end by a signal
    double cpuSeconds = 0.0;
};

Ended WaitForEnd(pid_t pid, std::chrono::seconds limit) {
    Ended result;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        int status = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            result.ended = true;
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

std::vector<std::string> LogLinesOf(const fs::path& path) {
    std::istringstream text(ReadWholeFile(path));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        lines.push_back(line.size() >= 11 && line.compare(8, 3, " - ") == 0 ? line.substr(11)
                                                                            : line);
    }
    return lines;
}

// Sky, land and water in many colours, not the black window or the loading
// screen's picture on black.
bool ShowsTheScene(const PngImage& picture) {
    const PictureStatistics statistics = Statistics(picture);
    return statistics.litShare > 0.9 && statistics.luminanceSpread > 15.0 &&
           statistics.colours > 200;
}

// Waits until every window shows the scene; false after the time limit.
bool WaitUntilDrawn(const std::vector<const HostXWindow*>& windows, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        bool all = true;
        for (const HostXWindow* window : windows) {
            all = all && ShowsTheScene(window->Read());
        }
        if (all) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

std::string Describe(const HostXWindow& window) {
    const PictureStatistics statistics = Statistics(window.Read());
    std::ostringstream text;
    text << "lit " << statistics.litShare << ", spread " << statistics.luminanceSpread
         << ", colours " << statistics.colours << "\n";
    return text.str();
}

std::string Hex(uint64_t id) {
    std::ostringstream text;
    text << "0x" << std::hex << id;
    return text.str();
}

const std::vector<std::string> kShutdownSteps = {
    "Deleting resources...",  "Delete m_pLensFlares",  "Delete m_pWaterParticles1",
    "Delete m_pWaterParticles2", "Delete m_pPond",     "Delete m_pPond2",
    "Releasing DirectSound",  "Delete m_pMainScene1",  "Delete m_pMainScene2",
    "Deleting resources complited",
};

TEST(HostedRun, DrawsIntoTheHostsWindowAtItsSizeAndEndsCleanlyOnSigterm) {
    TestHome home;
    HostXWindow window(10, 10, 320, 200);
    ASSERT_NE(window.Id(), 0u);
    const fs::path output = home.Root() / "hosted-output";
    const pid_t pid = Start({"-window-id", Hex(window.Id()), "--fixed-step", "40",
                             "--screenshot", "shot.png"},
                            output);
    ASSERT_GT(pid, 0);
    const bool drawn = WaitUntilDrawn({&window}, std::chrono::seconds(120));
    const std::string picture = Describe(window);
    // Keys and clicks in the host's window are the host's business.
    kill(pid, SIGTERM);
    const Ended end = WaitForEnd(pid, std::chrono::seconds(60));
    ASSERT_TRUE(drawn) << picture << ReadWholeFile(output);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << ReadWholeFile(output);

    const std::vector<std::string> log = LogLinesOf(home.StateDir() / "Velmora.log");
    EXPECT_TRUE(ContainsInOrder(log, kShutdownSteps)) << ReadWholeFile(home.StateDir() / "Velmora.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Deleting resources complited");
    // The back buffer had the window's size, not the display mode's.
    PngImage shot;
    ASSERT_TRUE(ReadPng(fs::current_path() / "shot.png", shot));
    EXPECT_EQ(shot.width, 320u);
    EXPECT_EQ(shot.height, 200u);
    // Nothing was written to the stored settings.
    EXPECT_FALSE(fs::exists(home.Root() / "config" / "velmora" / "HKEY_CURRENT_USER.reg"));
}

TEST(HostedRun, WhenTheHostDestroysItsWindowTheShowEndsCleanly) {
    // A host ends the show with SIGTERM and destroys its window at once; the
    // show may well draw into the window after it has gone.
    TestHome home;
    HostXWindow window(10, 10, 160, 120);
    ASSERT_NE(window.Id(), 0u);
    const fs::path output = home.Root() / "hosted-output";
    const pid_t pid = Start({"--window-id", std::to_string(window.Id()), "--fixed-step", "40"},
                            output);
    ASSERT_GT(pid, 0);
    const bool drawn = WaitUntilDrawn({&window}, std::chrono::seconds(120));
    window.Destroy();
    const Ended end = WaitForEnd(pid, std::chrono::seconds(60));
    ASSERT_TRUE(drawn) << ReadWholeFile(output);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << ReadWholeFile(output);
    EXPECT_TRUE(ContainsInOrder(LogLinesOf(home.StateDir() / "Velmora.log"), kShutdownSteps));
}

TEST(HostedRun, AHostWindowThatDoesNotExistEndsTheRunInsteadOfCoveringTheScreen) {
    TestHome home;
    HostXWindow window(10, 10, 64, 48);
    ASSERT_NE(window.Id(), 0u);
    const std::string id = Hex(window.Id());
    window.Destroy();
    const fs::path output = home.Root() / "output";
    const pid_t pid = Start({"-window-id", id, "--frames", "3"}, output);
    ASSERT_GT(pid, 0);
    const Ended end = WaitForEnd(pid, std::chrono::seconds(60));
    ASSERT_TRUE(end.ended);
    // The window could not be created: no show of its own that input cannot end.
    EXPECT_EQ(end.exitCode, 3) << ReadWholeFile(output);
}

TEST(HostedRun, TwoHostWindowsAtOnceEachGetTheirOwnShowAndLog) {
    TestHome home;
    HostXWindow first(10, 10, 200, 150);
    HostXWindow second(400, 10, 240, 180);
    ASSERT_NE(first.Id(), 0u);
    ASSERT_NE(second.Id(), 0u);
    // The way a host hands over its window: the environment, with -root.
    setenv("XSCREENSAVER_WINDOW", std::to_string(first.Id()).c_str(), 1);
    const pid_t a = Start({"-root", "--fixed-step", "40"}, home.Root() / "a-output");
    setenv("XSCREENSAVER_WINDOW", Hex(second.Id()).c_str(), 1);
    const pid_t b = Start({"-root", "--fixed-step", "40"}, home.Root() / "b-output");
    unsetenv("XSCREENSAVER_WINDOW");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const bool drawn = WaitUntilDrawn({&first, &second}, std::chrono::seconds(60));
    const std::string pictures = Describe(first) + Describe(second);
    kill(a, SIGTERM);
    kill(b, SIGTERM);
    const Ended endA = WaitForEnd(a, std::chrono::seconds(60));
    const Ended endB = WaitForEnd(b, std::chrono::seconds(60));
    EXPECT_TRUE(drawn) << pictures << ReadWholeFile(home.Root() / "a-output")
                       << ReadWholeFile(home.Root() / "b-output");
    EXPECT_EQ(endA.exitCode, 0) << ReadWholeFile(home.Root() / "a-output");
    EXPECT_EQ(endB.exitCode, 0) << ReadWholeFile(home.Root() / "b-output");
    // Each wrote a whole log of its own.
    for (const char* name : {"Velmora.log", "Velmora-2.log"}) {
        const std::vector<std::string> log = LogLinesOf(home.StateDir() / name);
        EXPECT_TRUE(ContainsInOrder(log, {"Setting perticle systems comlited"})) << name;
        EXPECT_TRUE(ContainsInOrder(log, kShutdownSteps)) << name;
    }
}

TEST(FramePacing, ACappedRunLeavesTheProcessorIdleMostOfTheTime) {
    TestHome home;
    // One rendering thread, so processor time compares with wall time.
    setenv("LP_NUM_THREADS", "1", 1);
    const auto started = Clock::now();
    const pid_t pid = Start({"--window", "96x72", "--max-fps", "1", "--seconds", "4",
                             "--frames-out", "frames"},
                            home.Root() / "output");
    unsetenv("LP_NUM_THREADS");
    ASSERT_GT(pid, 0);
    const Ended end = WaitForEnd(pid, std::chrono::seconds(120));
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(end.ended);
    ASSERT_EQ(end.exitCode, 0) << ReadWholeFile(home.Root() / "output");
    // However fast or loaded the machine, the cap bounds the frames: one a
    // second for four seconds, with one to spare at each end.
    size_t frames = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("frames")) {
        ++frames;
    }
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 6u);
    // Start-up keeps a core busy; the capped seconds barely do.
    EXPECT_LT(end.cpuSeconds, 0.6 * wall) << "cpu " << end.cpuSeconds << " s, wall " << wall
                                          << " s";
}

} // namespace
