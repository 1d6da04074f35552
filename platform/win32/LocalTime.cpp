/*
 * Fills a SYSTEMTIME from the realtime clock, as local time for GetLocalTime and as UTC for
 * GetSystemTime. A null pointer is ignored.
 */
#include <winbase.h>

#include <ctime>

namespace {

void Fill(LPSYSTEMTIME out, bool local) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    if (local) {
        localtime_r(&now.tv_sec, &parts);
    } else {
        gmtime_r(&now.tv_sec, &parts);
    }
    out->wYear = static_cast<WORD>(parts.tm_year + 1900);
    out->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    // tm_wday already counts from 0 for Sunday, as wDayOfWeek does.
    out->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    out->wDay = static_cast<WORD>(parts.tm_mday);
    out->wHour = static_cast<WORD>(parts.tm_hour);
    out->wMinute = static_cast<WORD>(parts.tm_min);
    // A leap second (60) is shown as 59, as Windows never reports one.
    out->wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    // The nanosecond part becomes milliseconds, so 123,456,789 ns gives 123.
    out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

} // namespace

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) {
        Fill(lpSystemTime, true);
    }
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) {
        Fill(lpSystemTime, false);
    }
}
