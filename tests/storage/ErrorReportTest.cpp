#include "storage/ErrorReport.h"
#include "storage/LogFile.h"
#include "storage/WriteLog.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Stands in for the start-up's hook: leaves a mark that the parent can see.
void MarkSent() {
    WriteWholeFile(fs::current_path() / "sent.mark", "sent");
}

#ifdef _WIN32
// The system's message box that answers a sent report waits for a person:
// a hook on this thread presses its OK button as soon as it shows.
HHOOK g_MessageBoxHook = nullptr;

LRESULT CALLBACK PressOk(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return CallNextHookEx(g_MessageBoxHook, code, wParam, lParam);
}

void AnswerMessageBoxes() {
    if (g_MessageBoxHook == nullptr) {
        g_MessageBoxHook = SetWindowsHookExA(WH_CBT, PressOk, nullptr, GetCurrentThreadId());
    }
}
#else
void AnswerMessageBoxes() {}
#endif

std::vector<fs::path> Reports(const fs::path& directory) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().filename().string().rfind("ErrorReport-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        ReportSentHook = &MarkSent;
        WriteLog(m_Log, "Error in %s, line %u\n", ".\\Engine\\D3DApplication\\d3dapp", 517u);
    }
    void TearDown() override {
        SetTestVariable("VELMORA_DIALOG_ANSWER", nullptr);
        ReportSentHook = nullptr;
        ReportAllowedToday = false;
    }

    void Answer(const char* answer) {
        SetTestVariable("VELMORA_DIALOG_ANSWER", answer);
        AnswerMessageBoxes();
    }

    TestHome m_Home;
    LogFile m_Log;
};

} // namespace

TEST_F(ErrorReport, SendingWritesTheWholeLogAndExitsWithOne) {
    Answer("202");
    ReportAllowedToday = true;
    EXPECT_EXIT(ShowErrorReport(nullptr, kErrorReportMessage, m_Log), ::testing::ExitedWithCode(1),
                "Error report written to .*ErrorReport-");

    std::vector<fs::path> reports = Reports(m_Home.StateDir());
    ASSERT_EQ(reports.size(), 1u);
    std::string text = ReadWholeFile(reports[0]);
    // The whole log after the header.  (On Windows the report comes from a new
    // process that wrote the log again, possibly in a later second.)
    const std::string header = "To: support@quarnex.example\nSubject: Error report\n\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.size(), header.size() + m_Log.GetText().size());
    EXPECT_NE(text.find("Error in .\\Engine\\D3DApplication\\d3dapp, line 517\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists("sent.mark"));
}

TEST_F(ErrorReport, SendingThatCannotWriteSaysSoInTheAnswer) {
    Answer("202");
    ReportAllowedToday = true;
    fs::remove_all(m_Home.StateDir());
    fs::create_directories(m_Home.StateDir().parent_path());
    WriteWholeFile(m_Home.StateDir(), "a file where the folder belongs");
    EXPECT_EXIT(ShowErrorReport(nullptr, kErrorReportMessage, m_Log), ::testing::ExitedWithCode(1),
                "report could not be written to");
}

TEST_F(ErrorReport, DontSendOrNotAllowedTodayWritesNothing) {
    Answer("200");
    ReportAllowedToday = true;
    EXPECT_EXIT(ShowErrorReport(nullptr, kErrorReportMessage, m_Log), ::testing::ExitedWithCode(1),
                "");
    Answer("202");
    ReportAllowedToday = false;
    EXPECT_EXIT(ShowErrorReport(nullptr, kErrorReportMessage, m_Log), ::testing::ExitedWithCode(1),
                "");
    EXPECT_TRUE(Reports(m_Home.StateDir()).empty());
    EXPECT_FALSE(fs::exists("sent.mark"));
}

TEST(ErrorReportFile, EachReportGetsItsOwnCompleteFile) {
    TestHome home;
    fs::path directory = home.Root() / "reports";
    std::string first = WriteErrorReportFile(directory.string(), "one");
    std::string second = WriteErrorReportFile(directory.string(), "two");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadWholeFile(first), "one");
    EXPECT_EQ(ReadWholeFile(second), "two");
    EXPECT_EQ(Reports(directory).size(), 2u); // no partial files left beside them

    // A directory that cannot exist: under a plain file.
    WriteWholeFile(home.Root() / "plain", "x");
    EXPECT_EQ(WriteErrorReportFile((home.Root() / "plain" / "sub").string(), "lost"), "");
}
