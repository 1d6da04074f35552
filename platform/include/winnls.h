// Locale-dependent date formatting.
#pragma once

#include "wintypes.h"
#include "winerror.h"

typedef DWORD LCID;

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_INVARIANT 0x007F

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

// Formats a date (lpDate, or today's local date when null) with a picture of
// d, dd, ddd, dddd, M, MM, MMM, MMMM, y, yy, yyyy, g, gg and 'quoted text'
// (English names for every locale).  Without a picture, DATE_SHORTDATE gives
// "M/d/yyyy" and DATE_LONGDATE "dddd, MMMM d, yyyy"; a picture together with
// either flag fails with ERROR_INVALID_FLAGS.  Returns the characters written
// including the terminator, or, when cchDate is 0, the size needed; 0 on
// failure (GetLastError: ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for
// an impossible date).
int WINAPI GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                          LPSTR lpDateStr, int cchDate);
