/*
 * Formats a SYSTEMTIME as text following a Windows-style date picture, behind GetDateFormatA.
 * Format walks the picture, copies quoted literals, and groups each run of one letter into a token
 * for day, weekday, month, year or era; any other character is copied as-is. GetDateFormatA checks
 * its arguments and the date, uses the caller's picture or a fixed short or long default, and
 * returns the length including the terminator. Passing cchDate 0 only asks for that length.
 */
#include <winbase.h>
#include <winnls.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Indexed by DayOfWeek's result, where 0 is Sunday.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

bool IsLeap(int year) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Expects month in 1..12. GetDateFormatA checks the month before calling this.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday, for the proleptic Gregorian calendar (Sakamoto's method).
int DayOfWeek(int year, int month, int day) {
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        // January and February count as months of the previous year, so the leap day falls at the
        // end of that year.
        --year;
    }
    // Example, 2024-03-15: 2024+506-20+5+2+15 = 2532, and 2532 % 7 = 5, which is Friday.
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

void AppendNumber(std::string& out, int value, int minDigits) {
    char buf[16];
    // Zero-pads to at least minDigits, so day 5 under "dd" becomes "05". Longer numbers are not
    // cut.
    std::snprintf(buf, sizeof buf, "%0*d", minDigits, value);
    out += buf;
}

std::string Format(const SYSTEMTIME& date, const char* picture) {
    std::string out;
    const int year = date.wYear, month = date.wMonth, day = date.wDay;
    size_t i = 0;
    const size_t n = std::strlen(picture);
    while (i < n) {
        char c = picture[i];
        if (c == '\'') {
            // Quoted literal text; two quotes in a row stand for one.
            ++i;
            while (i < n) {
                if (picture[i] == '\'') {
                    if (i + 1 < n && picture[i + 1] == '\'') {
                        out.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    // A closing quote ends the literal. An unclosed quote copies the rest of the
                    // picture.
                    break;
                }
                out.push_back(picture[i++]);
            }
            continue;
        }
        // Counts repeats of the same letter, so "yyyy" gives run 4 and is handled as one token.
        size_t run = 1;
        while (i + run < n && picture[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'd':
            if (run == 1 || run == 2) {
                AppendNumber(out, day, static_cast<int>(run));
            } else {
                int weekday = DayOfWeek(year, month, day);
                // "ddd" gives the three-letter day name; four or more d's give the full name.
                out += run == 3 ? std::string(kDayNames[weekday], 3) : kDayNames[weekday];
            }
            break;
        case 'M':
            if (run == 1 || run == 2) {
                AppendNumber(out, month, static_cast<int>(run));
            } else {
                out += run == 3 ? std::string(kMonthNames[month - 1], 3) : kMonthNames[month - 1];
            }
            break;
        case 'y':
            if (run == 1) {
                // For year 2024, "y" gives "4", "yy" gives "24", and three or more y's give
                // "2024".
                AppendNumber(out, year % 10, 1);
            } else if (run == 2) {
                AppendNumber(out, year % 100, 2);
            } else {
                AppendNumber(out, year, 4);
            }
            break;
        case 'g':
            // A run of any length of g emits "A.D." once.
            out += "A.D.";
            break;
        default:
            // Unrecognised characters are copied with their whole run, for example "//" or ", ".
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace

int WINAPI GetDateFormatA(LCID, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                          LPSTR lpDateStr, int cchDate) {
    // cchDate 0 with a null buffer is allowed as a query for the needed size.
    if (cchDate < 0 || (cchDate > 0 && !lpDateStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A caller's picture cannot be combined with DATE_SHORTDATE or DATE_LONGDATE.
    if (lpFormat && (dwFlags & (DATE_SHORTDATE | DATE_LONGDATE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME date{};
    if (lpDate) {
        date = *lpDate;
        // Day is checked against the real month length, so 2023-02-29 fails. The year is not
        // checked.
        if (date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 ||
            date.wDay > DaysInMonth(date.wYear, date.wMonth)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&date);
    }
    // For 2024-03-15 the defaults give "3/15/2024" or "Friday, March 15, 2024".
    const char* picture = lpFormat                    ? lpFormat
                          : (dwFlags & DATE_LONGDATE) ? "dddd, MMMM d, yyyy"
                                                      : "M/d/yyyy";
    std::string text = Format(date, picture);
    // The count includes the terminating NUL, so "3/15/2024" needs 10.
    const int needed = static_cast<int>(text.size()) + 1;
    if (cchDate == 0) {
        return needed;
    }
    // A buffer that is too small receives nothing and the call returns 0.
    if (cchDate < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpDateStr, text.c_str(), static_cast<size_t>(needed));
    return needed;
}
