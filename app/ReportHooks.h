// The error report's daily limit: the date of the last report sent is kept in
// the product key as "ddMMyy".
#pragma once

#include <string>

// Today's date as "ddMMyy" for the user's default locale.
std::string TodayReportDate();

// ReportPrepareHook: a report may be sent unless one was sent today.
void PrepareErrorReport();
// ReportSentHook: records today's date as the day of the last report.
void RecordErrorReportSent();

// Installs the two functions above as ReportPrepareHook and ReportSentHook.
void InstallReportHooks();
