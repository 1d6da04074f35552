// The framework's life cycle: Create, the device, the pump, one frame and the
// teardown.
#include "Engine/D3DApplication/d3dapp.h"

#include "Engine/D3DApplication/GammaRamp.h"
#include "Engine/D3DApplication/ModeChoice.h"
#include "Engine/D3DApplication/SystemReport.h"
#include "storage/ErrorReport.h"
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

#include <d3dx8.h>

// The single live application, read by the static WndProc. The constructor sets it, and the
// destructor clears it only when it still points at that object.
D3DApplication* g_pD3DApp = nullptr;

namespace {

constexpr const char* kWindowClassName = "Direct3D Window";

// Nulls after releasing, so a second call on the same pointer does nothing.
template <class T> void SafeRelease(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

std::string ErrorText(HRESULT hr) {
    // Zeroed first, so the buffer is terminated before D3DXGetErrorString writes into it.
    char text[256] = {};
    D3DXGetErrorString(hr, text, sizeof(text));
    return text;
}

} // namespace

// The log defaults to the process log. Direct3D creation goes through a stored function, so
// another factory can be put in before Create.
D3DApplication::D3DApplication() : m_pLog(&g_Log), m_CreateDirect3D(Direct3DCreate8) {
    g_pD3DApp = this;
}

D3DApplication::~D3DApplication() {
    if (g_pD3DApp == this) {
        g_pD3DApp = nullptr;
    }
}

// Messages arriving before construction or after destruction get default handling.
LRESULT CALLBACK D3DApplication::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pD3DApp != nullptr) {
        return g_pD3DApp->HandleMessage(hWnd, uMsg, wParam, lParam);
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Stops drawing at once; the posted WM_CLOSE later runs Cleanup3D and ends Run's loop through
// HandleMessage.
void D3DApplication::EndRun() {
    m_bActive = FALSE;
    if (m_hWnd != nullptr) {
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
}

void D3DApplication::DisplayErrorMsg(const char* text) {
    // Every call ends the run, so each error shown this way stops the program once the box closes.
    const std::string message = std::string(text) + "\n\nThis screensaver will now exit.";
    MessageBoxA(nullptr, message.c_str(), m_strWindowTitle.c_str(), MB_ICONERROR | MB_OK);
    EndRun();
}

// The site is written first, so the hook can add to the log before the report shows it.
void D3DApplication::ReportFatalError(unsigned line) {
    WriteErrorSite(Log(), kD3DAppSourceName, line);
    if (ReportPrepareHook != nullptr) {
        ReportPrepareHook();
    }
    ShowErrorReport(nullptr, kErrorReportMessage, Log());
}

HRESULT D3DApplication::BuildDeviceList() {
    const HRESULT hr = m_Adapters.Build(
        m_pD3D,
        [this](D3DCAPS8* pCaps, DWORD dwBehavior, D3DFORMAT format) {
            return AcceptDevice(pCaps, dwBehavior, format);
        },
        m_dwMinDepthBits, m_dwMinStencilBits);
    if (SUCCEEDED(hr)) {
        // Enumeration leaves windowed mode on. SelectDisplayMode turns it off, so it must come
        // after this call for full screen to take effect.
        m_bWindowed = TRUE;
    }
    return hr;
}

D3DFORMAT D3DApplication::SelectDisplayMode(bool useDesktopRes, int32_t modeNum) {
    m_bWindowed = FALSE;
    return ChooseDisplayMode(m_Adapters, m_pD3D, Log(), useDesktopRes, modeNum);
}

HRESULT D3DApplication::Create(HINSTANCE hInstance) {
    // An empty factory counts as a failed creation.
    m_pD3D = m_CreateDirect3D ? m_CreateDirect3D(kD3DAppSdkVersion) : nullptr;
    if (m_pD3D == nullptr) {
        DisplayErrorMsg("Could not initialize Direct3D. You may\nwant to check that the latest "
                        "version of\nDirectX is correctly installed on your\nsystem");
        return E_FAIL;
    }

    HRESULT hr = BuildDeviceList();
    if (FAILED(hr)) {
        SafeRelease(m_pD3D);
        // Only the no-device case returns here; other failures go to the fatal error report.
        if (hr == D3DAPPERR_NOCOMPATIBLEDEVICES) {
            DisplayErrorMsg("No hardware-accelerated Direct3D devices\nwere found.");
            return hr;
        }
        ReportFatalError(kBuildDeviceListFailureLine);
    }
    // Enumerated caps for now; Initialize3D replaces them with the created device's caps.
    m_d3dCaps = m_Adapters.CurrentDevice().d3dCaps;
    WriteSystemReport(Log(), m_Adapters);

    // A window set before Create is used as it is, without registering a class.
    if (m_hWnd == nullptr) {
        WNDCLASSA wndClass{};
        wndClass.lpfnWndProc = WndProc;
        wndClass.hInstance = hInstance;
        wndClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wndClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(5));
        wndClass.lpszClassName = kWindowClassName;
        RegisterClassA(&wndClass);

        const DWORD style = WS_POPUP | WS_VISIBLE;
        RECT rc = {0, 0, LONG(m_dwCreationWidth), LONG(m_dwCreationHeight)};
        // Grows the rectangle so the client area, not the whole window, gets the creation size;
        // TRUE says the window has a menu.
        AdjustWindowRect(&rc, style, TRUE);
        m_hWnd = CreateWindowA(kWindowClassName, m_strWindowTitle.c_str(), style, CW_USEDEFAULT,
                               CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, nullptr,
                               nullptr, hInstance, nullptr);
        if (m_hWnd == nullptr) {
            // Nothing can be shown without a window.
            SafeRelease(m_pD3D);
            DisplayErrorMsg("The window could not be created.");
            return D3DAPPERR_NOWINDOW;
        }
    }
    if (m_hWndFocus == nullptr) {
        m_hWndFocus = m_hWnd;
    }
    // Read after any creation, so these also hold for a window given from outside.
    m_dwWindowStyle = DWORD(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    GetWindowRect(m_hWnd, &m_rcWindowBounds);
    GetClientRect(m_hWnd, &m_rcWindowClient);

    if (FAILED(hr = InitApp())) {
        ReportFatalError(kInitAppFailureLine);
    }

    if (FAILED(hr = Initialize3D())) {
        m_bDeviceCreationFailed = TRUE;
        if (m_pd3dDevice != nullptr) {
            m_pd3dDevice->Reset(&m_d3dpp);
        }
        // CloseWindow minimises the window, so the message box that follows is not covered.
        CloseWindow(m_hWnd);
        switch (hr) {
        case D3DERR_OUTOFVIDEOMEMORY:
            DisplayErrorMsg("Not enough video memory for selected mode.");
            break;
        case E_OUTOFMEMORY:
            DisplayErrorMsg("Not enough memory.");
            break;
        default:
            ReportFatalError(kInitialize3DFailureLine);
        }
        return hr;
    }

    // Run compares this timeout with m_fTime, the app time in seconds, on every drawn frame.
    SystemParametersInfoA(SPI_GETPOWEROFFTIMEOUT, 0, &m_dwPowerOffTimeout, 0);
    // Sets the elapsed-time origin here, so the first frame's elapsed time counts from the end of
    // creation.
    AppTimer(TIMER_START);
    m_bReady = TRUE;
    return S_OK;
}

HRESULT D3DApplication::Initialize3D() {
    BeforeDeviceInit();

    D3DAdapterInfo& adapter = m_Adapters.CurrentAdapter();
    D3DDeviceInfo& device = m_Adapters.CurrentDevice();
    const D3DModeInfo& mode = m_Adapters.CurrentMode();

    // Zeroed so that fields not set below, such as the flags and refresh rate, are 0.
    ZeroMemory(&m_d3dpp, sizeof(m_d3dpp));
    m_d3dpp.Windowed = m_bWindowed;
    m_d3dpp.BackBufferCount = 1;
    m_d3dpp.MultiSampleType = device.MultiSampleType;
    // The copy-with-vsync swap is used only in a window; full screen gets vsync from the
    // presentation interval below instead.
    m_d3dpp.SwapEffect = m_bWindowed && m_bVSync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_DISCARD;
    m_d3dpp.EnableAutoDepthStencil = TRUE;
    m_d3dpp.AutoDepthStencilFormat = mode.DepthStencilFormat;
    m_d3dpp.hDeviceWindow = m_hWnd;
    if (m_bWindowed) {
        // A windowed back buffer follows the client area recorded in Create and the desktop
        // format, not the chosen mode.
        m_d3dpp.BackBufferWidth = UINT(m_rcWindowClient.right - m_rcWindowClient.left);
        m_d3dpp.BackBufferHeight = UINT(m_rcWindowClient.bottom - m_rcWindowClient.top);
        m_d3dpp.BackBufferFormat = adapter.d3ddmDesktop.Format;
    } else {
        m_d3dpp.FullScreen_PresentationInterval =
            m_bVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
        m_d3dpp.BackBufferWidth = mode.Width;
        m_d3dpp.BackBufferHeight = mode.Height;
        m_d3dpp.BackBufferFormat = mode.Format;
    }

    HRESULT hr = m_pD3D->CreateDevice(adapter.AdapterOrdinal, device.DeviceType, m_hWndFocus,
                                      mode.dwBehavior, &m_d3dpp, &m_pd3dDevice);
    if (FAILED(hr)) {
        m_pd3dDevice = nullptr;
        WriteLog(Log(), "Can't CreateDevice: %s!\n", ErrorText(hr).c_str());
        return hr;
    }

    if (m_bWindowed) {
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_rcWindowBounds.left, m_rcWindowBounds.top,
                     m_rcWindowBounds.right - m_rcWindowBounds.left,
                     m_rcWindowBounds.bottom - m_rcWindowBounds.top, SWP_SHOWWINDOW);
    }

    m_pd3dDevice->GetDeviceCaps(&m_d3dCaps);
    m_dwCreateFlags = mode.dwBehavior;
    // A 1024-wide back buffer gives 1.0, and a 768-high one gives about 1.0.
    m_fScaleX = float(m_d3dpp.BackBufferWidth) * 0.0009765625f;
    m_fScaleY = float(m_d3dpp.BackBufferHeight) * 0.0013020834f;

    m_strDeviceStats = DeviceStatsText(device.DeviceType, m_dwCreateFlags,
                                       adapter.d3dAdapterIdentifier.Description);
    WriteLog(Log(), "Using device: %s\n", m_strDeviceStats.c_str());
    WriteLog(Log(), "Available texture memory: %.2f MB\n",
             double(m_pd3dDevice->GetAvailableTextureMem()) / 1048576.0);
    WriteLog(Log(), "\n");

    IDirect3DSurface8* pBackBuffer = nullptr;
    if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer))) {
        pBackBuffer->GetDesc(&m_d3dsdBackBuffer);
        pBackBuffer->Release();
    }

    if (!m_bWindowed && m_bShowCursorWhenFullscreen) {
        m_pd3dDevice->ShowCursor(TRUE);
    }

    CreateStatsFont();
    hr = InitDeviceObjects();
    // Logged both before and after the device objects are made, so the log shows how much they
    // took.
    WriteLog(Log(), "Available texture memory: %.2f MB\n",
             double(m_pd3dDevice->GetAvailableTextureMem()) / 1048576.0);
    if (FAILED(hr)) {
        WriteLog(Log(), "Error: InitDeviceObjects FAILED!\n");
    } else if (SUCCEEDED(hr = RestoreDeviceResources())) {
        m_bActive = TRUE;
        return S_OK;
    }

    // The shared failure path for InitDeviceObjects and RestoreDeviceResources: it undoes
    // everything back to no device and returns the failing code.
    InvalidateDeviceResources();
    DeleteDeviceResources();
    SafeRelease(m_pStatsFont);
    SafeRelease(m_pd3dDevice);
    return hr;
}

HRESULT D3DApplication::CreateStatsFont() {
    // The height follows m_fScaleY, truncated; a 768-high back buffer gets about kStatsFontHeight.
    const HFONT hFont = CreateFontA(int(m_fScaleY * kStatsFontHeight), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, 0, 0, 0, 0x30, "Tahoma");
    if (hFont == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = D3DXCreateFont(m_pd3dDevice, hFont, &m_pStatsFont);
    // The GDI font goes whether or not the D3DX font was made.
    DeleteObject(hFont);
    if (FAILED(hr)) {
        m_pStatsFont = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

INT D3DApplication::Run() {
    if (m_hWnd == nullptr) {
        // The window was destroyed while the show was being created.
        Cleanup3D();
        return 0;
    }
    MSG msg{};
    msg.message = WM_NULL;
    // Looks at the queue without removing anything, before the first loop test.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // Every waiting message is handled before another frame is drawn.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        // Nothing to draw: sleep until a message comes instead of spinning.
        if (!m_bActive || !m_bReady || IsIconic(m_hWnd) || !IsWindowVisible(m_hWnd)) {
            WaitMessage();
            continue;
        }
        if (FAILED(Render3D())) {
            // A failed frame posts WM_CLOSE; the loop keeps pumping until that produces WM_QUIT.
            EndRun();
        }
        // Monitor power-off: this host reports no timeout, so the broadcast
        // only happens where a system gives one.
        if (m_dwPowerOffTimeout != 0 && float(m_dwPowerOffTimeout) < m_fTime) {
            // Cleared so the broadcast goes out once.
            m_dwPowerOffTimeout = 0;
            SendMessageA(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, 1);
        }
        FrameEnded();
        m_FramePacer.Wait();
    }
    return INT(msg.wParam);
}

HRESULT D3DApplication::Render3D() {
    HRESULT hr = m_pd3dDevice->TestCooperativeLevel();
    if (FAILED(hr)) {
        // A lost device only skips frames; there is no reset path.
        return hr == D3DERR_DEVICELOST ? S_OK : hr;
    }

    // The elapsed query also moves the elapsed origin, so it is made once per frame.
    const FLOAT fAppTime = FLOAT(AppTimer(TIMER_GETAPPTIME));
    const FLOAT fAbsoluteTime = FLOAT(AppTimer(TIMER_GETABSOLUTETIME));
    const FLOAT fElapsedTime = FLOAT(AppTimer(TIMER_GETELAPSEDTIME));
    // While the timer is stopped every query reads the stop time, so elapsed time is 0 and nothing
    // is drawn.
    if (fElapsedTime == 0.0f && m_bFrameMoving) {
        return S_OK;
    }

    // With frame moving off, a single step updates once with the current times and then clears
    // itself.
    if (m_bFrameMoving || m_bSingleStep) {
        m_fTime = fAppTime;
        m_fAbsoluteTime = fAbsoluteTime;
        m_fElapsedTime = fElapsedTime;
        if (FAILED(hr = UpdateFrame())) {
            return hr;
        }
        m_bSingleStep = FALSE;
    }

    if (FAILED(hr = RenderFrame())) {
        return hr;
    }

    ++m_dwFrames;
    const FLOAT fTime = FLOAT(AppTimer(TIMER_GETABSOLUTETIME));
    // Averaged over windows just over a second; for example, 61 frames in 1.02 s give about 59.8.
    if (fTime - m_fLastStatsTime > 1.0f) {
        m_fFPS = FLOAT(m_dwFrames) / (fTime - m_fLastStatsTime);
        m_fLastStatsTime = fTime;
        m_dwFrames = 0;
    }

    FrameRendered();
    m_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    ++m_dwPresentedFrames;
    return S_OK;
}

LRESULT D3DApplication::HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_SETCURSOR:
        // In full screen the system cursor is hidden, and the device cursor is shown instead when
        // asked for.
        if (m_bActive && m_bReady && !m_bWindowed) {
            SetCursor(nullptr);
            if (m_bShowCursorWhenFullscreen && m_pd3dDevice != nullptr) {
                m_pd3dDevice->ShowCursor(TRUE);
            }
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_bActive && m_bReady && m_pd3dDevice != nullptr) {
            POINT ptCursor;
            if (GetCursorPos(&ptCursor) && ScreenToClient(m_hWnd, &ptCursor)) {
                m_pd3dDevice->SetCursorPosition(ptCursor.x, ptCursor.y, 0);
            }
        }
        break;
    case WM_CLOSE:
        Cleanup3D();
        // Forgotten before it goes, so that its WM_DESTROY is seen as ours.
        if (hWnd == m_hWnd) {
            m_hWnd = nullptr;
        }
        DestroyWindow(hWnd);
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        // Destroyed from outside without a WM_CLOSE: a preview whose parent
        // window went away.  The run ends as a close would end it; messages
        // posted to the window now would never arrive.
        if (hWnd != nullptr && hWnd == m_hWnd) {
            m_hWnd = nullptr;
            if (m_bReady) {
                Cleanup3D();
                PostQuitMessage(0);
            }
        }
        break;
    case WM_SYSCOMMAND:
        // In full screen, sizing, moving, maximising and the keyboard menu are swallowed.
        if (!m_bWindowed) {
            switch (wParam) {
            case SC_SIZE:
            case SC_MOVE:
            case SC_MAXIMIZE:
            case SC_KEYMENU:
                return 1;
            default:
                break;
            }
        }
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND) {
            return 1;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void D3DApplication::Cleanup3D() {
    // The flags drop first, so Run stops drawing and WM_SETCURSOR stops its handling.
    m_bActive = FALSE;
    m_bReady = FALSE;
    if (m_pd3dDevice != nullptr) {
        // Teardown reverses creation: resources are invalidated, then deleted, then the font and
        // finally the device are released.
        InvalidateDeviceResources();
        DeleteDeviceResources();
        SafeRelease(m_pStatsFont);
        SafeRelease(m_pd3dDevice);
    }
    // Runs even when no device was made.
    SafeRelease(m_pD3D);
    FinalRelease();
}

void D3DApplication::SetBrightness(float level, BrightnessCurve curve) {
    if (m_pd3dDevice == nullptr || (m_d3dCaps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) == 0) {
        return;
    }
    // Saved once, so each level is applied to the original ramp rather than the last result; level
    // 2 twice in a row gives the same ramp.
    if (!m_bGammaSaved) {
        D3DGAMMARAMP current{};
        m_pd3dDevice->GetGammaRamp(&current);
        m_SavedGamma = ToSixteenBitRamp(current);
        m_bGammaSaved = true;
    }
    const D3DGAMMARAMP ramp = BrightenedRamp(m_SavedGamma, level, curve);
    m_pd3dDevice->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
}
