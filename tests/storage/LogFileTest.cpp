#include "storage/LogFile.h"
#include "storage/WriteLog.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <process.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string TimePrefix(const SYSTEMTIME& time) {
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%02u:%02u:%02u - ", unsigned(time.wHour),
                  unsigned(time.wMinute), unsigned(time.wSecond));
    return prefix;
}

// "hh:mm:ss - " with digits where the numbers go.
bool IsTimePrefix(const std::string& text) {
    const std::string pattern = "00:00:00 - ";
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The log file's text: the log is a text file, written with the system's line
// ends ("\r\n" on Windows), while the text in memory keeps "\n".
std::string LogText(const fs::path& path) {
    std::string text = ReadWholeFile(path);
#ifdef _WIN32
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lines += text[i];
        }
    }
    text = lines;
#endif
    return text;
}

} // namespace

TEST(LogFile, LinesCarryTheLocalTimeAndReachFileAndMemory) {
    TestHome home;
    LogFile log;
    fs::path path = home.Root() / "run.log";
    ASSERT_EQ(log.Open(path.string()), S_OK);
    EXPECT_EQ(log.GetFileName(), path.string());

    SYSTEMTIME before, after;
    GetLocalTime(&before);
    WriteLog(log, "Loading scene...\n");
    GetLocalTime(&after);
    WriteLog(log, "Delete %s\n", "m_pPond");

    // Flushed per line: the file is complete while the log is still open.
    std::string onDisk = LogText(path);
    EXPECT_EQ(onDisk, log.GetText());
    ASSERT_EQ(onDisk.size(), 11 + 17 + 11 + 15u);
    std::string prefix = onDisk.substr(0, 11);
    EXPECT_TRUE(prefix == TimePrefix(before) || prefix == TimePrefix(after)) << prefix;
    EXPECT_EQ(onDisk.substr(11, 17), "Loading scene...\n");
    EXPECT_TRUE(IsTimePrefix(onDisk.substr(28, 11))) << onDisk;
    EXPECT_EQ(onDisk.substr(39), "Delete m_pPond\n");
}

TEST(LogFile, LongMessagesAreCutAt2045Characters) {
    TestHome home;
    LogFile log;
    ASSERT_EQ(log.Open((home.Root() / "cut.log").string()), S_OK);
    std::string message(3000, 'x');
    WriteLog(log, "%s", message.c_str());
    std::string text = log.GetText();
    ASSERT_EQ(text.size(), 11 + 2045u);
    EXPECT_EQ(text.substr(11), std::string(2045, 'x'));
}

TEST(LogFile, TextBeforeOpenIsKeptInMemoryButNotInTheLaterFile) {
    TestHome home;
    LogFile log;
    log.Write("early\n");
    // The first write opened "default.log" in the current directory.
    EXPECT_EQ(LogText(home.Root() / "cwd" / "default.log"), "early\n");

    fs::path path = home.Root() / "chosen.log";
    ASSERT_EQ(log.Open(path.string()), S_OK);
    log.Write("late\n");
    EXPECT_EQ(LogText(path), "late\n");
    EXPECT_EQ(log.GetText(), "early\nlate\n");
    // The replaced stream was closed and got nothing more.
    EXPECT_EQ(LogText(home.Root() / "cwd" / "default.log"), "early\n");
}

TEST(LogFile, UnwritablePathsLeaveTheTextInMemory) {
    TestHome home;
    LogFile log;
    EXPECT_EQ(log.Open((home.Root() / "missing" / "dir" / "x.log").string()), E_FAIL);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetFileName(), "");

#ifdef _WIN32
    GTEST_SKIP() << "Windows cannot remove the current directory of a process";
#endif
    // A current directory that no longer exists: "default.log" cannot be made.
    fs::create_directories(home.Root() / "gone");
    fs::current_path(home.Root() / "gone");
    fs::remove(home.Root() / "gone");
    WriteLog(log, "first %d\n", 1);
    WriteLog(log, "second %d\n", 2);
    EXPECT_FALSE(log.IsOpen());
    std::string text = log.GetText();
    EXPECT_NE(text.find("first 1\n"), std::string::npos);
    EXPECT_NE(text.find("second 2\n"), std::string::npos);
}

TEST(LogFile, CloseEndsWritingToTheFile) {
    TestHome home;
    LogFile log;
    fs::path path = home.Root() / "closed.log";
    ASSERT_EQ(log.Open(path.string()), S_OK);
    log.Write("kept\n");
    EXPECT_EQ(log.Close(), S_OK);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(LogText(path), "kept\n");
}

// Objects destroyed at exit still reach the process log's file, however the
// static objects of the program's files are ordered.
TEST(ProcessLog, TakesLinesWrittenByStaticDestructors) {
    TestHome home;
    const fs::path log = home.Root() / "exit.log";
    fs::current_path(home.Root());
#ifdef _WIN32
    // The writer lies beside this program.
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string writer = (fs::path(self).parent_path() / LATE_LOG_WRITER).string();
    ASSERT_EQ(_spawnl(_P_WAIT, writer.c_str(), writer.c_str(), log.string().c_str(), nullptr), 0);
#else
    const std::string command = "'" LATE_LOG_WRITER "' '" + log.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
#endif
    const std::string text = LogText(log);
    EXPECT_NE(text.find("opened\n"), std::string::npos) << text;
    EXPECT_NE(text.find("written at exit\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(home.Root() / "default.log"));
}
