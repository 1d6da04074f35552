// The entry point of velmora.scr: the Windows screensaver conventions.  /s runs
// the show, /p HWND shows it in the display settings' preview window, /c,
// /c:HWND and no argument at all open the configuration dialog.
#include "app/CommandLine.h"
#include "app/ExitStatus.h"
#include "app/FixedClock.h"
#include "app/StartupSequence.h"
#include "app/show/ShowApp.h"
#include "app/windows/ConfigDialog.h"
#include "storage/ProcessLog.h"

#include <host/clock.h>
#include <windows.h>

#include <cstdio>

namespace {

ShowApp g_App;

constexpr const char* kPreviewClassName = "Velmora Preview";

// A child window covering the preview window's client area, whose messages go
// to the show.
HWND CreatePreviewWindow(HWND parent, RunOptions& options) {
    RECT client{};
    if (!IsWindow(parent) || !GetClientRect(parent, &client)) {
        return nullptr;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ShowApp::WindowProcedure();
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kPreviewClassName;
    RegisterClassA(&windowClass);
    options.windowed = true;
    options.windowWidth = uint32_t(std::max<LONG>(client.right, 1));
    options.windowHeight = uint32_t(std::max<LONG>(client.bottom, 1));
    return CreateWindowExA(0, kPreviewClassName, "", WS_CHILD | WS_VISIBLE, 0, 0,
                           int(options.windowWidth), int(options.windowHeight), parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

int RunShow(RunOptions options) {
    if (options.fixedStepMs != 0) {
        StartFixedClock(options.fixedStepMs);
    }
    if (options.mode == ScreensaverMode::Preview) {
        HWND window = CreatePreviewWindow(reinterpret_cast<HWND>(options.hostWindow), options);
        if (window == nullptr) {
            return kExitSuccess;
        }
        g_App.UseWindow(window);
    }
    g_App.SetRunOptions(options);
    g_App.UseWindowedDevice(options.windowed);
    g_App.CaptureBeforePresent(true);

    StartupSequence startup(g_Log);
    if (!startup.Begin(g_App.Controls(),
                       [](const std::string& name) { g_App.ApplyParameter(name); })) {
        return kExitSuccess;
    }
    g_App.SetLiveTuning(startup.UsesExternalControlFile());

    const HRESULT hr = g_App.Create(GetModuleHandleA(nullptr));
    if (FAILED(hr)) {
        return ExitStatusForCreateFailure(hr);
    }
    int exitCode = g_App.Run();
    startup.End(g_App.Controls());
    if (exitCode == kExitSuccess && g_App.CaptureFailed()) {
        exitCode = kExitCaptureFailed;
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(argv[0]).c_str(), stdout);
        return kExitSuccess;
    }
    // Started without arguments (double-clicked, or "Configure" on some
    // systems), a screensaver shows its settings.
    if (argc <= 1 || options.mode == ScreensaverMode::Configure) {
        RunConfigDialog(reinterpret_cast<HWND>(options.hostWindow));
        return kExitSuccess;
    }
    return RunShow(options);
}
