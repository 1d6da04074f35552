// The one way out after a failure the engine cannot run past: a dialog that
// apologises and offers, at most once a day, to send the log to the maker's
// support, then the end of the process with exit code 1.
#pragma once

#include "storage/ILog.h"

#include <windows.h>

#include <string>

// Installed by start-up.  The prepare hook decides ReportAllowedToday; the sent
// hook records that a report went out today.
using ReportHook = void (*)();
extern ReportHook ReportPrepareHook;
extern ReportHook ReportSentHook;
extern bool ReportAllowedToday;

// The text callers pass to ShowErrorReport.
extern const char* const kErrorReportMessage;
// Where a report goes, and its subject.
extern const char* const kErrorReportRecipient;
extern const char* const kErrorReportSubject;

// Shows the report dialog (the send button only when ReportAllowedToday).  On
// "Send Error Report": runs ReportSentHook and writes the report (recipient,
// subject, the log's whole in-memory text) to a new file under the host's state
// directory, whose path is printed on standard error.  Never returns: the
// process ends with exit code 1, without any shutdown step.
[[noreturn]] void ShowErrorReport(HWND owner, const char* message, ILog& log);

// The report as a mail-like text: "To:", "Subject:", a blank line, the body.
std::string FormatErrorReport(const std::string& body);

// Writes text to a new file in directory, completely or not at all; returns
// the file's path, or "" when it could not be written.
std::string WriteErrorReportFile(const std::string& directory, const std::string& text);
