// The program's entry point: start-up, the show, shutdown.
#include "app/StartupSequence.h"
#include "storage/ControlTable.h"
#include "storage/ProcessLog.h"

#include <windows.h>

namespace {

// The tuning numbers of the run.  The application object takes them over when
// it exists; like it, they are created after the log and destroyed before it.
ControlTable g_ControlTable;

} // namespace

// Command-line options are accepted and ignored: the program always runs the
// full show.
int main(int /*argc*/, char** /*argv*/) {
    StartupSequence startup(g_Log);
    if (!startup.Begin(g_ControlTable, nullptr)) {
        return 0;
    }

    int exitCode = 0;

    // ---- The show --------------------------------------------------------
    // The render framework's application object goes here: its Create with the
    // program's instance handle builds the device and the scene (a failure
    // ends the program with that failure, skipping the steps below), then its
    // Run drives the frame loop and returns the exit code.  Until it exists,
    // start-up goes straight on to shutdown.
    // -----------------------------------------------------------------------

    startup.End(g_ControlTable);
    return exitCode;
}
