#include <host/log_sink.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace {

std::atomic<host::LogSink> g_sink{nullptr};

// Lines written before the program's log exists (the machine-wide registry
// is read before the log file is chosen) are kept until the program asks for
// them once its log is open.  Bounded: a host with no log at all must not grow
// without end.
constexpr std::size_t kMaxPendingLines = 64;

struct Pending {
    std::mutex mutex;
    std::deque<std::string> lines;
};

Pending& PendingLines() {
    static Pending* pending = new Pending;
    return *pending;
}

void KeepForReplay(const char* line) {
    Pending& pending = PendingLines();
    std::lock_guard guard(pending.mutex);
    if (pending.lines.size() == kMaxPendingLines) {
        pending.lines.pop_front();
    }
    pending.lines.emplace_back(line);
}

} // namespace

void host::ReplayEarlyLines() {
    const LogSink sink = g_sink.load();
    if (sink == nullptr) {
        return;
    }
    std::deque<std::string> lines;
    {
        Pending& pending = PendingLines();
        std::lock_guard guard(pending.mutex);
        lines.swap(pending.lines);
    }
    for (const std::string& line : lines) {
        sink(line.c_str());
    }
}

host::LogSink host::SetLogSink(LogSink sink) {
    return g_sink.exchange(sink);
}

void host::LogLine(const char* line) {
    if (LogSink sink = g_sink.load()) {
        sink(line);
        return;
    }
    std::fputs(line, stderr);
    KeepForReplay(line);
}
