/*
 * Shows the crash dialog and, when a report may be sent, writes the log as a mail-style report
 * file before ending the process. ShowErrorReport calls FormatErrorReport and then
 * WriteErrorReportFile. ReportAllowedToday and the two hooks are globals read at the moment of the
 * call.
 */
#include "storage/ErrorReport.h"

#include <host/dialogs.h>
#include <host/files.h>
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

std::string FormatErrorReport(const std::string& body) {
    // A To line, a Subject line and a blank line, as mail headers, followed by the body.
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
    // Local time as year, month, day, hour, minute and second in fixed-width digits, so report
    // names sort by time.
    std::snprintf(stamp, sizeof(stamp), "ErrorReport-%04u%02u%02u-%02u%02u%02u", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    // A name already taken gets the suffix -1, -2 and so on. Once 1000 names are in use, no file
    // is written and an empty string is returned.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = stamp;
        if (attempt > 0) {
            name += "-" + std::to_string(attempt);
        }
        fs::path final = fs::path(directory) / (name + ".txt");
        std::error_code error;
        if (fs::exists(final, error)) {
            continue;
        }
        // A report file is either whole or absent.
        if (!host::WriteFileAtomically(final.string(), text)) {
            return std::string();
        }
        return final.string();
    }
    return std::string();
}

void ShowErrorReport(HWND owner, const char* /*message*/, ILog& log) {
    // The dialog is shown every time, but a report is written only when sending is allowed and
    // Send was chosen. ReportSentHook runs before the file is written.
    const int answer = host::ShowErrorReportDialog(ReportAllowedToday);
    if (ReportAllowedToday && answer == IDC_ERROR_REPORT_SEND) {
        if (ReportSentHook != nullptr) {
            ReportSentHook();
        }
        std::string path = WriteErrorReportFile(host::StateDir(), FormatErrorReport(log.GetText()));
        // The person who chose to send it is told where it is (or that it
        // could not be written); standard error keeps the path for scripts.
        std::string answerText;
        if (!path.empty()) {
            std::fprintf(stderr, "Error report written to %s\n", path.c_str());
            answerText = "Error report written to " + path;
        } else {
            std::fprintf(stderr, "Error report could not be written to %s\n",
                         host::StateDir().c_str());
            answerText = "The error report could not be written to " + host::StateDir();
        }
        MessageBoxA(owner, answerText.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
    }
    // _Exit skips destructors and atexit handlers, so all C streams are flushed first to keep the
    // messages on standard error. The process ends with status 1 whatever the answer was.
    std::fflush(nullptr);
    std::_Exit(1);
}
