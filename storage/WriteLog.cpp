/*
 * WriteLog packs its arguments and hands them to WriteLogV. WriteLogV formats the message into a
 * fixed buffer, puts the local time in front, and passes the joined line to the log's Write.
 */
#include "storage/WriteLog.h"

#include <cstdio>

void WriteLog(ILog& log, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    WriteLogV(log, format, args);
    va_end(args);
}

void WriteLogV(ILog& log, const char* format, std::va_list args) {
    char message[kMaxLogMessage + 1];
    // vsnprintf cuts the message at kMaxLogMessage characters and still terminates it. The
    // returned length is the uncut one, so it is used only to detect errors.
    int length = std::vsnprintf(message, sizeof(message), format, args);
    if (length < 0) {
        message[0] = '\0';
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    char prefix[32];
    // For example, 9:05:03 becomes "09:05:03 - ".
    std::snprintf(prefix, sizeof(prefix), "%02u:%02u:%02u - ", unsigned(now.wHour),
                  unsigned(now.wMinute), unsigned(now.wSecond));

    log.Write(std::string(prefix) + message);
}

void WriteErrorSite(ILog& log, const char* source, unsigned line) {
    WriteLog(log, "Error in %s, line %u\n", source, line);
}
