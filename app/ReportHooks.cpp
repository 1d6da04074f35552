/*
 * Limits error reports to one a day through the product key under HKEY_LOCAL_MACHINE. The prepare
 * hook compares the stored date with today's and sets ReportAllowedToday, and the sent hook stores
 * today's date.
 */
#include "app/ReportHooks.h"

#include "app/Product.h"
#include "storage/ErrorReport.h"
#include "storage/RegKey.h"
#include "storage/RegistryString.h"

#include <windows.h>

std::string TodayReportDate() {
    char date[16] = {};
    // The null date argument formats the current local date.
    if (GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "ddMMyy", date, sizeof(date)) == 0) {
        return std::string();
    }
    return date;
}

void PrepareErrorReport() {
    std::string stored;
    // A value that is missing or cannot be read counts as not sent, so reports stay allowed.
    bool sentToday = SUCCEEDED(ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey,
                                                  kLastErrorReportTimeValue, stored)) &&
                     stored == TodayReportDate();
    ReportAllowedToday = !sentToday;
}

void RecordErrorReportSent() {
    RegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, kProductKey, KEY_SET_VALUE) != ERROR_SUCCESS) {
        return;
    }
    std::string today = TodayReportDate();
    RegSetValueExA(key.Get(), kLastErrorReportTimeValue, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(today.data()), DWORD(today.size()));
    // Flushing writes the date to disk at once, so it is kept even if the process ends right after
    // the report.
    RegFlushKey(key.Get());
}

void InstallReportHooks() {
    ReportPrepareHook = &PrepareErrorReport;
    ReportSentHook = &RecordErrorReportSent;
}
