// The program's entry point: start-up, the show, shutdown.
#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/FixedClock.h"
#include "app/Product.h"
#include "app/show/ShowApp.h"
#include "app/StartupSequence.h"
#include "storage/ProcessLog.h"

#include <host/clock.h>
#include <host/display.h>
#include <host/host_window.h>
#include <host/stop_signals.h>
#include <windows.h>

#include <cstdio>

namespace {

// The application object, with the tuning numbers it owns.  Like the log it
// lives for the whole process; it is created after the log and destroyed
// before it.
ShowApp g_App;

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return kExitUsage;
    }
    for (const std::string& argument : options.ignored) {
        std::fprintf(stderr, "velmora: ignoring %s\n", argument.c_str());
    }
    if (options.help) {
        std::fputs(UsageText(argv[0]).c_str(), stdout);
        return kExitSuccess;
    }
    // Before the display opens, so that its library keeps these handlers.
    host::InstallStopSignals();
    std::string reason;
    if (!host::OpenDisplay(&reason)) {
        std::fprintf(stderr, "velmora: %s\n", reason.c_str());
        return kExitNoDisplay;
    }
    if (options.fixedStepMs != 0) {
        StartFixedClock(options.fixedStepMs);
    }
    // A screensaver host's window: named on the command line, else handed
    // over in the environment, else with --root the root window.
    if (options.hostWindow == 0) {
        options.hostWindow = host::HostWindowFromEnvironment();
    }
    if (options.hostWindow == 0 && options.rootWindow) {
        options.hostWindow = host::RootWindowId();
    }
    g_App.SetRunOptions(options);
    // A window asked for with --window gets a back buffer of its own size, as
    // on Windows, rather than the display mode's picture scaled into it.
    g_App.UseWindowedDevice(options.windowed);

    StartupSequence startup(g_Log);
    if (options.hostWindow != 0) {
        // A host runs one copy per monitor and one for its preview.
        char name[96];
        std::snprintf(name, sizeof(name), "%s window 0x%llx", kInstanceMutexName,
                      static_cast<unsigned long long>(options.hostWindow));
        startup.SetInstanceName(name);
    }
    if (!startup.Begin(g_App.Controls(),
                       [](const std::string& name) { g_App.ApplyParameter(name); })) {
        // Started as a screensaver it ends silently; started by hand with
        // options, the person at the terminal learns why nothing happened.
        if (argc > 1) {
            std::fputs("velmora: another instance is running\n", stderr);
        }
        return 0;
    }

    g_App.SetLiveTuning(startup.UsesExternalControlFile());

    // ---- The show --------------------------------------------------------
    // Create builds the device and the scene; a failure ends the program with
    // that failure, skipping the steps below.  Run drives the frame loop and
    // returns the exit code.  A termination signal that came before the device
    // exists skips the show; the steps after it still run.
    int exitCode = kExitSuccess;
    if (!host::StopRequested()) {
        const HRESULT hr = g_App.Create(GetModuleHandleA(nullptr));
        if (FAILED(hr)) {
            return ExitStatusForCreateFailure(hr);
        }
        exitCode = g_App.Run();
    }
    // -----------------------------------------------------------------------

    startup.End(g_App.Controls());
    if (exitCode == kExitSuccess && g_App.CaptureFailed()) {
        exitCode = kExitCaptureFailed;
    }
    return exitCode;
}
