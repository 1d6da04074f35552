// The render framework: owns the Direct3D object, the device, the window and
// the timer; creates the device, runs the message pump and drives each frame
// through virtual operations that the application overrides.
#pragma once

#include "Engine/D3DApplication/AppTimer.h"
#include "Engine/D3DApplication/D3DAppErrors.h"
#include "Engine/D3DApplication/D3DEnumeration.h"
#include "storage/ILog.h"

#include <d3d8.h>
#include <host/frame_pacer.h>
#include <windows.h>

#include <functional>
#include <string>

struct ID3DXFont;

// How SetBrightness maps a gamma-ramp entry for a brightness level.
enum class BrightnessCurve {
    Linear, // entry x level
    Gamma,  // (entry / 65535)^(1 / level) x 65535
};

// The source name written in the framework's "Error in %s, line %u" lines.
inline constexpr const char* kD3DAppSourceName = ".\\Engine\\D3DApplication\\d3dapp";
// The fixed line numbers of the failures that end in the error report.
inline constexpr unsigned kBuildDeviceListFailureLine = 453;
inline constexpr unsigned kInitAppFailureLine = 501;
inline constexpr unsigned kInitialize3DFailureLine = 517;

class D3DApplication {
public:
    // Creates the Direct3D object; the default is Direct3DCreate8 (tests hand
    // in their own).
    using Direct3DFactory = std::function<IDirect3D8*(UINT sdkVersion)>;

    D3DApplication();
    D3DApplication(const D3DApplication&) = delete;
    D3DApplication& operator=(const D3DApplication&) = delete;

    // ---- overridable operations, in the framework's slot order ----
    virtual HRESULT BeforeDeviceInit() { return S_OK; }
    virtual HRESULT AcceptDevice(D3DCAPS8* /*pCaps*/, DWORD /*dwBehavior*/, D3DFORMAT /*format*/) {
        return S_OK;
    }
    virtual HRESULT InitApp() { return S_OK; }
    virtual HRESULT InitDeviceObjects() { return S_OK; }
    virtual HRESULT RestoreDeviceResources() { return S_OK; }
    virtual HRESULT UpdateFrame() { return S_OK; }
    virtual HRESULT RenderFrame() { return S_OK; }
    virtual HRESULT InvalidateDeviceResources() { return S_OK; }
    virtual HRESULT DeleteDeviceResources() { return S_OK; }
    virtual HRESULT FinalRelease() { return S_OK; }
    // The overlay font: bold "Tahoma", this many design pixels high.
    static constexpr float kStatsFontHeight = 26.0f;
    virtual HRESULT CreateStatsFont();
    // Builds everything up to the first frame; a failure code ends the program.
    virtual HRESULT Create(HINSTANCE hInstance);
    // The message pump; returns the quit message's exit code.
    virtual INT Run();
    virtual LRESULT HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void SetPaused(bool /*bPaused*/) {}

    virtual ~D3DApplication();

    // Called by Run after every frame attempt (drawn, skipped or failed): the
    // place for a host to step a fixed clock or to capture frames.
    virtual void FrameEnded() {}
    // Called with each finished frame just before it is presented.
    virtual void FrameRendered() {}

    // ---- framework operations ----
    // One frame: update, draw, statistics and present.
    HRESULT Render3D();
    // Device teardown (on WM_CLOSE).
    void Cleanup3D();
    // Rebuilds the device gamma ramp from the one kept at the first call.
    void SetBrightness(float level, BrightnessCurve curve);

    // Where the framework's log lines go (the process log by default).
    void SetLog(ILog& log) { m_pLog = &log; }
    ILog& Log() const { return *m_pLog; }
    void SetDirect3DFactory(Direct3DFactory factory) { m_CreateDirect3D = std::move(factory); }

    HWND GetWindow() const { return m_hWnd; }
    IDirect3DDevice8* GetDevice() const { return m_pd3dDevice; }
    bool IsActive() const { return m_bActive != FALSE; }
    bool IsReady() const { return m_bReady != FALSE; }
    float GetFPS() const { return m_fFPS; }
    float GetElapsedTime() const { return m_fElapsedTime; }
    float GetTime() const { return m_fTime; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    const std::string& GetDeviceStats() const { return m_strDeviceStats; }
    const AdapterList& GetAdapters() const { return m_Adapters; }
    const D3DCAPS8& GetDeviceCaps() const { return m_d3dCaps; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_d3dpp; }
    // Frames presented since Create.
    DWORD GetPresentedFrames() const { return m_dwPresentedFrames; }

    // Whether Present waits for the vertical retrace (the default); takes
    // effect when the device is created.
    void SetVSync(bool on) { m_bVSync = on ? TRUE : FALSE; }
    // At most this many frames per second, by sleeping after each frame; 0:
    // no cap.
    void SetMaxFps(int maxFps) { m_FramePacer.SetMaxFps(maxFps); }

protected:
    // Ends the run: frames stop and the window is asked to close.
    void EndRun();
    // The current mode from the settings (windowed off); logs the choice.
    D3DFORMAT SelectDisplayMode(bool useDesktopRes, int32_t modeNum);
    // A message box with the text and the exit notice; then the run ends.
    void DisplayErrorMsg(const char* text);
    // Logs the failure site and ends the process through the error report.
    [[noreturn]] void ReportFatalError(unsigned line);

    HRESULT BuildDeviceList();
    HRESULT Initialize3D();

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    AdapterList m_Adapters;
    HWND m_hWnd = nullptr;
    HWND m_hWndFocus = nullptr;
    IDirect3D8* m_pD3D = nullptr;
    IDirect3DDevice8* m_pd3dDevice = nullptr;
    BOOL m_bActive = FALSE;
    BOOL m_bReady = FALSE;
    BOOL m_bWindowed = FALSE;
    BOOL m_bFrameMoving = TRUE;
    BOOL m_bSingleStep = FALSE;
    UINT m_dwPowerOffTimeout = 0;
    ID3DXFont* m_pStatsFont = nullptr;
    D3DPRESENT_PARAMETERS m_d3dpp{};
    D3DCAPS8 m_d3dCaps{};
    D3DSURFACE_DESC m_d3dsdBackBuffer{};
    DWORD m_dwCreateFlags = 0;
    DWORD m_dwWindowStyle = 0;
    RECT m_rcWindowBounds{};
    RECT m_rcWindowClient{};
    FLOAT m_fTime = 0.0f;
    FLOAT m_fAbsoluteTime = 0.0f;
    FLOAT m_fElapsedTime = 0.0f;
    FLOAT m_fFPS = 0.0f;
    std::string m_strDeviceStats;
    FLOAT m_fScaleX = 1.0f;
    FLOAT m_fScaleY = 1.0f;
    BOOL m_bShowCursorWhenFullscreen = FALSE;
    BOOL m_bUseDepthBuffer = TRUE;
    DWORD m_dwMinDepthBits = 16;
    DWORD m_dwMinStencilBits = 0;
    std::string m_strWindowTitle = "D3D8 Application";
    DWORD m_dwCreationWidth = 400;
    DWORD m_dwCreationHeight = 300;
    BOOL m_bDeviceCreationFailed = FALSE;
    // Present waits for the retrace: interval ONE in full screen, the
    // COPY_VSYNC swap effect in a window.  A loop that never waits keeps a
    // core and the GPU busy for as long as the screen is idle.
    BOOL m_bVSync = TRUE;

private:
    // Frame statistics.
    DWORD m_dwFrames = 0;
    FLOAT m_fLastStatsTime = 0.0f;
    DWORD m_dwPresentedFrames = 0;
    host::FramePacer m_FramePacer;
    // The gamma ramp as it was before the first SetBrightness, 16-bit form.
    bool m_bGammaSaved = false;
    D3DGAMMARAMP m_SavedGamma{};

    ILog* m_pLog;
    Direct3DFactory m_CreateDirect3D;
};

// The one application object; the window procedure forwards to it.
extern D3DApplication* g_pD3DApp;

// The SDK version the framework asks Direct3DCreate8 for.
inline constexpr UINT kD3DAppSdkVersion = 120;
