// Message boxes and the error-report dialog, answered without being shown.
#include <windows.h>

#include <host/dialogs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DialogTest : public ::testing::Test {
protected:
    // With both display variables removed, no dialog can be shown, so answers come from defaults
    // or VELMORA_DIALOG_ANSWER.
    void SetUp() override {
        Save("DISPLAY", display_);
        Save("WAYLAND_DISPLAY", wayland_);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("VELMORA_DIALOG_ANSWER");
    }
    void TearDown() override {
        Restore("DISPLAY", display_);
        Restore("WAYLAND_DISPLAY", wayland_);
        unsetenv("VELMORA_DIALOG_ANSWER");
    }

private:
    static void Save(const char* name, std::string& slot) {
        const char* v = std::getenv(name);
        // "\x01" marks a variable that was unset, as distinct from one set to an empty value, so
        // Restore unsets it instead of setting it empty.
        slot = v ? v : "\x01";
    }
    static void Restore(const char* name, const std::string& slot) {
        if (slot == "\x01") {
            unsetenv(name);
        } else {
            setenv(name, slot.c_str(), 1);
        }
    }
    std::string display_, wayland_;
};

TEST_F(DialogTest, WithoutADisplayNobodySendsAReport) {
    testing::internal::CaptureStderr();
    // With no display and no preset, the report dialog answers 200 and writes its text to stderr.
    EXPECT_EQ(host::ShowErrorReportDialog(true), 200);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Error: Velmora 3D Screensaver has encountered a problem\nand needs to "
                         "close. We are sorry for the inconvenience."),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("We will treat this report as confidencial and anonymous."),
              std::string::npos);
}

TEST_F(DialogTest, ThePresetAnswerCountsOnlyWhenSendingIsOffered) {
    setenv("VELMORA_DIALOG_ANSWER", "202", 1);
    testing::internal::CaptureStderr();
    // The preset 202 is returned only when the argument is true; with false the answer stays 200.
    EXPECT_EQ(host::ShowErrorReportDialog(true), 202);
    EXPECT_EQ(host::ShowErrorReportDialog(false), 200);
    // Resource 199, named either way, gives the same answers, with the last argument acting like
    // the flag above.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(199), nullptr, nullptr, 1), 202);
    EXPECT_EQ(DialogBoxParamA(nullptr, "#199", nullptr, nullptr, 0), 200);
    setenv("VELMORA_DIALOG_ANSWER", "200", 1);
    // Presets of 200 and 7 both yield 200.
    EXPECT_EQ(host::ShowErrorReportDialog(true), 200);
    setenv("VELMORA_DIALOG_ANSWER", "7", 1);
    EXPECT_EQ(host::ShowErrorReportDialog(true), 200);
    // Ends the capture before the failure checks below.
    testing::internal::GetCapturedStderr();
    // An unknown resource gives -1 and sets ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(100), nullptr, nullptr, 1), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(DialogTest, MessageBoxesAnswerWithTheirDefaultOrThePreset) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK | MB_ICONERROR), IDOK);
    // MB_DEFBUTTON2 makes No, the second button, the default answer.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL), IDOK);
    setenv("VELMORA_DIALOG_ANSWER", "2", 1);
    // 2 is IDCANCEL, one of this box's buttons, so the preset wins.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    // A preset that is not one of the box's buttons gives the default.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDYES);
    std::string shown = testing::internal::GetCapturedStderr();
    // Each box is reported on stderr as "caption: text".
    EXPECT_NE(shown.find("caption: text\n"), std::string::npos);
}

} // namespace
