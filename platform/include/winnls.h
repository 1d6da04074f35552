// Locale-dependent date formatting.
#pragma once

#include "wintypes.h"
#include "winerror.h"

typedef DWORD LCID;

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_INVARIANT 0x007F

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

// Formats a date (lpDate, or today's local date when null) with a picture of
// d, dd, ddd, dddd, M, MM, MMM, MMMM, y, yy, yyyy and 'quoted text'; without a
// picture DATE_SHORTDATE gives "dd.MM.yyyy" and DATE_LONGDATE "d MMMM yyyy".
// Returns the characters written including the terminator, or, when cchDate
// is 0, the size needed; 0 on failure (GetLastError: ERROR_INSUFFICIENT_BUFFER,
// ERROR_INVALID_PARAMETER).
int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                          LPSTR lpDateStr, int cchDate);
