// The termination requests of a Windows console (Ctrl+C, Ctrl+Break, closing
// it) as a count the program polls; a screensaver's own window ends through
// its messages.
#include <host/stop_signals.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<unsigned> g_requests{0};
std::atomic<unsigned> g_cleared{0};

extern "C" void RecordStop(int signal) {
    g_requests.fetch_add(1);
    // The C runtime resets a handler once it ran.
    std::signal(signal, &RecordStop);
}

} // namespace

void host::InstallStopSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGBREAK}) {
        std::signal(signal, &RecordStop);
    }
}

bool host::StopRequested() {
    return g_requests.load() != g_cleared.load();
}

unsigned host::StopRequests() {
    return g_requests.load();
}

void host::ClearStopRequest() {
    g_cleared.store(g_requests.load());
}
