// The termination signals as a flag the program polls.
#include <host/stop_signals.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RecordStop(int) {
    g_stopRequested.store(true);
}

} // namespace

void host::InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = &RecordStop;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; the flag is looked at between steps.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

bool host::StopRequested() {
    return g_stopRequested.load();
}

void host::ClearStopRequest() {
    g_stopRequested.store(false);
}
