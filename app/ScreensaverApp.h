// The screensaver's application object: the render framework with the user
// settings, the tuning table, the loading screen, the frame's overlay and the
// rules that end the show.
#pragma once

#include "Engine/D3DApplication/d3dapp.h"
#include "app/CommandLine.h"
#include "app/UserSettings.h"
#include "storage/ControlTable.h"
#include "storage/Node.h"

#include <host/screenshot.h>

#include <cstdint>
#include <memory>
#include <string>

class FrameCapture;

class ScreensaverApp : public D3DApplication {
public:
    ScreensaverApp();
    ~ScreensaverApp() override;

    // Window size or host window, frame limits, pacing, captures and the
    // fixed clock step of this run.  Without a window size the window covers
    // the screen.
    void SetRunOptions(const RunOptions& options);

    // Shows in this window (a screensaver preview's child window) instead of
    // one of its own; call before Create.  The window's messages must reach
    // WindowProcedure().
    void UseWindow(HWND hWnd) { m_hWnd = hWnd; }
    // Creates a windowed device in place of the full-screen one (a preview, or
    // a run in a window where the system's Direct3D would otherwise switch the
    // display mode).
    void UseWindowedDevice(bool windowed) { m_bWindowedDevice = windowed; }
    static WNDPROC WindowProcedure() { return WndProc; }

    HRESULT InitApp() override;
    HRESULT InitDeviceObjects() override;
    HRESULT UpdateFrame() override;
    HRESULT RenderFrame() override;
    HRESULT DeleteDeviceResources() override;
    LRESULT HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void FrameEnded() override;
    void FrameRendered() override;

    // Captures frames before Present instead of after it: for devices whose
    // back buffer is undefined once presented (the swap effect DISCARD of the
    // system's Direct3D 8).
    void CaptureBeforePresent(bool before) { m_bCaptureBeforePresent = before; }

    // The change hook of the control table: re-applies one tuning number to
    // the live scene objects (there are none in the bare shell).
    virtual void ApplyParameter(const std::string& name);

    // Live tuning (the panel and its keys, with "EnableControl" on) is for
    // tuning runs against the external control file, where the changes are
    // written back; the embedded table's runs show neither.
    void SetLiveTuning(bool on) { m_bLiveTuning = on; }
    bool LiveTuning() { return m_bLiveTuning && m_ControlTable.Get("EnableControl") > 0.0f; }

    ControlTable& Controls() { return m_ControlTable; }
    Node& Settings() { return m_Settings; }
    bool InputArmed() const { return m_bInputArmed; }
    // Drawing into a window a screensaver host handed over: the host ends the
    // run, the picture takes the window's size, and the stored settings are
    // left as they are.
    bool Hosted() const { return m_Options.hostWindow != 0; }
    bool StoresSettings() const { return !Hosted(); }
    // Whether writing a frame file or the screenshot failed (said on stderr).
    bool CaptureFailed() const { return m_bCaptureFailed; }

protected:
    // The default render and texture-stage states of the show.
    void SetDefaultDeviceStates();
    // "Loading..." and the picture, presented once.
    void DrawLoadingScreen();
    // Scene assembly at start-up (both scenes, ponds, flares, sounds,
    // particles); nothing is assembled yet.
    virtual HRESULT AssembleScene() { return S_OK; }
    // The per-frame animation (wheel, camera director); nothing to animate yet.
    virtual HRESULT UpdateScene() { return S_OK; }
    // The frame's render passes between BeginScene and the overlay; nothing to
    // draw yet.
    virtual HRESULT DrawScene() { return S_OK; }
    // What scene assembly created, released one at a time at shutdown in
    // this order, each after its log line (the sound system writes its own;
    // the bare shell writes it for the sound it never started).
    enum class SceneResource {
        LensFlares,
        WaterParticles1,
        WaterParticles2,
        Pond,
        Pond2,
        Sound,
        MainScene1,
        MainScene2,
    };
    virtual void ReleaseSceneResource(SceneResource resource);
    // The tuning panel's three lines, when "EnableControl" is above 0.
    void DrawTuningPanel();
    // "FPS: %4.1f" when "ShowFPS" is on.
    void DrawFrameRate();

    // The stored values of the settings this run's options override, which
    // are what a save of m_Settings must write.
    const StoredValues& StoredSettingValues() const { return m_StoredValues; }

    Node m_Settings;
    ControlTable m_ControlTable;

private:
    int32_t SettingInt(const char* name);
    // The message rules of a hosted run.
    LRESULT HandleHostedMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The --screenshot file, at the end of the run.
    void SaveScreenshotOnce();
    void NoteCaptureFailure(const std::string& path);

    RunOptions m_Options;
    StoredValues m_StoredValues;
    bool m_bLiveTuning = false;
    std::unique_ptr<FrameCapture> m_pCapture;
    bool m_bCaptureFailed = false;
    bool m_bScreenshotTaken = false;
    DWORD m_dwCapturedFrames = 0;
    DWORD m_dwRunStartMs = 0;
    bool m_bRunStarted = false;
    bool m_bWindowedDevice = false;
    bool m_bCaptureBeforePresent = false;
    host::Image m_LastFrame;

    // Keys, buttons and mouse moves count only once the first frame's update
    // has begun.
    bool m_bInputArmed = false;
    bool m_bMouseXRecorded = false;
    bool m_bMouseYRecorded = false;
    int16_t m_FirstMouseX = 0;
    int16_t m_FirstMouseY = 0;

    // The frame-rate text's place, fixed on the first frame.
    bool m_bFpsRectSet = false;
    RECT m_rcFps{};
};
