// The termination signals as a count the program polls.
#include <host/stop_signals.h>

#include <atomic>
#include <csignal>

namespace {

// Signals received, and the count at the last ClearStopRequest.
std::atomic<unsigned> g_requests{0};
std::atomic<unsigned> g_cleared{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

extern "C" void RecordStop(int) {
    g_requests.fetch_add(1);
}

} // namespace

void host::InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = &RecordStop;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; the count is looked at between steps.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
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
