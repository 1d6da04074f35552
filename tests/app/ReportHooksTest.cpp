/*
 * Tests the error-report hooks. TodayReportDate gives the local date as two-digit day, month and
 * year. After InstallReportHooks, the prepare hook sets ReportAllowedToday from the stored
 * last-report date in the registry, and the sent hook writes that date. The hooks and the flag are
 * globals, so the test resets the hooks at its end.
 */
#include "app/Product.h"
#include "app/ReportHooks.h"
#include "storage/ErrorReport.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(ReportHooks, TodayIsDayMonthAndTwoDigitYear) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%02u%02u%02u", unsigned(now.wDay),
                  unsigned(now.wMonth), unsigned(now.wYear % 100));
    EXPECT_EQ(TodayReportDate(), expected);
}

TEST(ReportHooks, AReportIsAllowedUnlessOneWasSentToday) {
    TestHome home;
    InstallReportHooks();
    ASSERT_EQ(ReportPrepareHook, &PrepareErrorReport);
    ASSERT_EQ(ReportSentHook, &RecordErrorReportSent);

    ReportAllowedToday = false;
    ReportPrepareHook(); // nothing stored yet
    EXPECT_TRUE(ReportAllowedToday);

    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLastErrorReportTimeValue, "010100");
    ReportPrepareHook();
    EXPECT_TRUE(ReportAllowedToday);

    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLastErrorReportTimeValue, TodayReportDate(),
                    REG_EXPAND_SZ);
    ReportPrepareHook(); // only REG_SZ counts
    EXPECT_TRUE(ReportAllowedToday);

    // A trailing space is enough to stop the stored value from matching today.
    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLastErrorReportTimeValue,
                    TodayReportDate() + " ");
    ReportPrepareHook();
    EXPECT_TRUE(ReportAllowedToday);

    // The sent hook overwrites the junk value with today's six-character date.
    SetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLastErrorReportTimeValue, "x");
    ReportSentHook();
    std::string stored;
    ASSERT_TRUE(
        GetRegistryText(HKEY_LOCAL_MACHINE, kProductKey, kLastErrorReportTimeValue, stored));
    EXPECT_EQ(stored, TodayReportDate());
    EXPECT_EQ(stored.size(), 6u);
    ReportPrepareHook();
    EXPECT_FALSE(ReportAllowedToday);

    // Clears the global hooks so that later tests do not call them.
    ReportPrepareHook = nullptr;
    ReportSentHook = nullptr;
}
