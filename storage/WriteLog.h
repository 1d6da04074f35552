// Formats one log line: the local time as "hh:mm:ss - " followed by the
// printf-formatted message, which carries its own line end.
#pragma once

#include "storage/ILog.h"

#include <cstdarg>

// Longest message, in characters; the rest of a longer one is cut.
inline constexpr std::size_t kMaxLogMessage = 2045;

void WriteLog(ILog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLogV(ILog& log, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));

// The line that names a failure site: "Error in <source>, line <line>".
void WriteErrorSite(ILog& log, const char* source, unsigned line);
