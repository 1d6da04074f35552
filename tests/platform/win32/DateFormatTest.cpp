/*
 * Checks GetDateFormatA against custom pictures and the locale's short and long formats, and
 * checks its size query and error codes. It also checks that a null date and GetLocalTime agree
 * with the C library's local time.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

SYSTEMTIME Date(int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    return t;
}

std::string Format(const SYSTEMTIME* date, const char* picture, DWORD flags = 0) {
    char out[80] = {};
    // n counts the characters written, including the terminator, and is 0 on failure. "<failed>"
    // marks that failure, so GetLastError can be checked next.
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, flags, date, picture, out, sizeof out);
    return n ? std::string(out) : "<failed>";
}

TEST(DateFormatTest, Pictures) {
    const SYSTEMTIME build = Date(2003, 7, 30);
    const SYSTEMTIME early = Date(2009, 1, 5);
    EXPECT_EQ(Format(&build, "ddMMyy"), "300703");
    EXPECT_EQ(Format(&early, "ddMMyy"), "050109");
    EXPECT_EQ(Format(&early, "d/M/y yyyy"), "5/1/9 2009");
    EXPECT_EQ(Format(&build, "dddd, MMMM d, yyyy"), "Wednesday, July 30, 2003");
    EXPECT_EQ(Format(&early, "ddd MMM dd"), "Mon Jan 05");
    // Quoted text is copied literally, a doubled quote gives one quote, and gg gives the era.
    EXPECT_EQ(Format(&build, "'day' d 'o''clock' gg"), "day 30 o'clock A.D.");
    EXPECT_EQ(Format(&build, nullptr, DATE_SHORTDATE), "7/30/2003");
    EXPECT_EQ(Format(&build, nullptr, DATE_LONGDATE), "Wednesday, July 30, 2003");
    const SYSTEMTIME leap = Date(2000, 2, 29);
    EXPECT_EQ(Format(&leap, "dddd"), "Tuesday");
}

TEST(DateFormatTest, SizesAndFailures) {
    const SYSTEMTIME build = Date(2003, 7, 30);
    // A null buffer of size 0 asks for the length needed: six characters plus the terminator make
    // 7.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &build, "ddMMyy", nullptr, 0), 7);
    char small[6];
    // Six bytes is one short of the seven required.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &build, "ddMMyy", small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // 2001 is not a leap year, so 29 February is rejected.
    const SYSTEMTIME impossible = Date(2001, 2, 29);
    EXPECT_EQ(Format(&impossible, "ddMMyy"), "<failed>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A picture combined with DATE_SHORTDATE is rejected as a bad flag.
    EXPECT_EQ(Format(&build, "ddMMyy", DATE_SHORTDATE), "<failed>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(DateFormatTest, NoDateMeansTodayInLocalTime) {
    // Two tries, so that midnight passing between time() and the call cannot fail the test.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char expected[16];
        std::strftime(expected, sizeof expected, "%d%m%y", &local);
        std::string got = Format(nullptr, "ddMMyy");
        if (got == expected) {
            SUCCEED();
            return;
        }
    }
    ADD_FAILURE() << "today's date differs from the C library's";
}

TEST(DateFormatTest, LocalTimeMatchesTheCLibrary) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    EXPECT_EQ(t.wYear, local.tm_year + 1900);
    EXPECT_EQ(t.wMonth, local.tm_mon + 1);
    EXPECT_EQ(t.wDayOfWeek, local.tm_wday);
}

} // namespace
