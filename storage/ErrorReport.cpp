#include "storage/ErrorReport.h"

#include <host/paths.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

ReportHook ReportPrepareHook = nullptr;
ReportHook ReportSentHook = nullptr;
bool ReportAllowedToday = false;

const char* const kErrorReportMessage =
    "This screensaver has encountered a problem and needs to close. We are sorry for the "
    "inconvenience. Please tell Quarnex about this problem. We have created an error report "
    "that you can send to us. We will treat this report as confidencial and anonymous.";
const char* const kErrorReportRecipient = "support@quarnex.example";
const char* const kErrorReportSubject = "Error report";

namespace {

// The dialog's own procedure is not run on this platform: whether the send
// button is enabled travels in the init parameter.
INT_PTR CALLBACK ErrorReportDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
    // "x": never overwrite a file that is already there.
    std::FILE* file = std::fopen(path.string().c_str(), "wx");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fflush(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

} // namespace

std::string FormatErrorReport(const std::string& body) {
    return std::string("To: ") + kErrorReportRecipient + "\nSubject: " + kErrorReportSubject +
           "\n\n" + body;
}

std::string WriteErrorReportFile(const std::string& directory, const std::string& text) {
    namespace fs = std::filesystem;
    if (!host::CreateDirectories(directory)) {
        return std::string();
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "ErrorReport-%04u%02u%02u-%02u%02u%02u", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = stamp;
        if (attempt > 0) {
            name += "-" + std::to_string(attempt);
        }
        fs::path final = fs::path(directory) / (name + ".txt");
        fs::path partial = fs::path(directory) / (name + ".txt.part");
        std::error_code error;
        if (fs::exists(final, error) || fs::exists(partial, error)) {
            continue;
        }
        // Written beside its final name and renamed when complete, so a report
        // file is either whole or absent.
        if (!WriteWhole(partial, text)) {
            fs::remove(partial, error);
            return std::string();
        }
        fs::rename(partial, final, error);
        if (error) {
            fs::remove(partial, error);
            return std::string();
        }
        return final.string();
    }
    return std::string();
}

void ShowErrorReport(HWND owner, const char* /*message*/, ILog& log) {
    INT_PTR answer =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ERROR_REPORT), owner,
                        &ErrorReportDialogProc, LPARAM(ReportAllowedToday ? 1 : 0));
    if (ReportAllowedToday && answer == IDC_ERROR_REPORT_SEND) {
        if (ReportSentHook != nullptr) {
            ReportSentHook();
        }
        std::string path = WriteErrorReportFile(host::StateDir(), FormatErrorReport(log.GetText()));
        if (!path.empty()) {
            std::fprintf(stderr, "Error report written to %s\n", path.c_str());
        }
    }
    std::fflush(nullptr);
    std::_Exit(1);
}
