#include <host/log_sink.h>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<host::LogSink> g_sink{nullptr};
} // namespace

host::LogSink host::SetLogSink(LogSink sink) {
    return g_sink.exchange(sink);
}

void host::LogLine(const char* line) {
    if (LogSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    std::fputs(line, stderr);
}
