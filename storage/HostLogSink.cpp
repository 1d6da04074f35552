/*
 * Keeps the target log in a file-local pointer and installs WriteHostLine as the platform's sink.
 * WriteHostLine adds the time prefix through WriteLog and drops lines once no log is set.
 */
#include "storage/HostLogSink.h"

#include "storage/WriteLog.h"

#include <host/log_sink.h>

namespace {

ILog* g_pHostLog = nullptr;

void WriteHostLine(const char* line) {
    if (g_pHostLog != nullptr) {
        WriteLog(*g_pHostLog, "%s", line);
    }
}

} // namespace

void RouteHostLogTo(ILog* log) {
    g_pHostLog = log;
    host::SetLogSink(log != nullptr ? &WriteHostLine : nullptr);
}
