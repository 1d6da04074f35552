/*
 * Adapts the D3DApplication framework to the screensaver. SetRunOptions fixes the window size,
 * frame cap and capture. InitApp reads the user settings, applies the command-line overrides on
 * top and chooses the display mode. InitDeviceObjects sets render states, shows a loading picture
 * and assembles the scene. After each UpdateFrame and RenderFrame, FrameRendered and FrameEnded
 * capture the frame, count it toward --frames and --seconds, and advance a fixed clock. Input and
 * deactivation end the run unless a host owns the window. DeleteDeviceResources takes the final
 * screenshot and closes the video before logging the releases.
 */
#include "app/ScreensaverApp.h"

#include "Engine/D3DApplication/ProcessorSpeed.h"
#include "Engine/D3DApplication/VideoMemory.h"
#include "app/FrameCapture.h"
#include "app/Product.h"
#include "app/ResourceTexture.h"
#include "app/TuningKeys.h"
#include "app/UserSettings.h"
#include "storage/TuningPanel.h"
#include "storage/WriteLog.h"

#include <d3dx8.h>
#include <host/clock.h>
#include <host/host_window.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The picture of the loading screen: resource "JPEGFILE" 120.
constexpr int kLoadingPictureId = 120;
constexpr D3DCOLOR kLoadingTextColor = 0xFFFFFF00;
constexpr D3DCOLOR kFpsColor = 0xFFFFFF00;
constexpr DWORD kAtiVendorId = 0x1002;

// Nulls the pointer after Release, so a second call does nothing.
template <class T> void SafeRelease(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

// 1000 x 750 is the creation size until SetRunOptions replaces it.
ScreensaverApp::ScreensaverApp() {
    m_strWindowTitle = std::string(kProductTitle) + " - press any key to end";
    m_dwCreationWidth = 1000;
    m_dwCreationHeight = 750;
}

ScreensaverApp::~ScreensaverApp() = default;

void ScreensaverApp::SetRunOptions(const RunOptions& options) {
    m_Options = options;
    SetVSync(options.vsync);
    SetMaxFps(options.maxFps);
    // A host's window, when named, takes the place of the show's own.
    host::SetHostWindow(options.hostWindow);
    if (options.windowed) {
        m_dwCreationWidth = options.windowWidth;
        m_dwCreationHeight = options.windowHeight;
    } else {
        // The full screen: a window as large as the desktop (the display mode
        // is never changed).
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (width > 0 && height > 0) {
            m_dwCreationWidth = DWORD(width);
            m_dwCreationHeight = DWORD(height);
        }
    }
    // The video plays at the rate of the fixed clock, else of the cap.
    int videoFps = 25;
    // The video rate follows the step: 40 ms gives 1000 / 40 = 25 fps. Steps above 1000 ms would
    // give 0, so the rate is held at 1 or more. Without a step the frame cap is used, and
    // otherwise 25.
    if (options.fixedStepMs != 0) {
        videoFps = int(std::max<uint32_t>(1, 1000 / options.fixedStepMs));
    } else if (options.maxFps != 0) {
        videoFps = options.maxFps;
    }
    m_pCapture =
        std::make_unique<FrameCapture>(options.framesOutDir, options.videoOutPath, videoFps);
}

int32_t ScreensaverApp::SettingInt(const char* name) {
    return m_Settings.Get(name).AsInt();
}

HRESULT ScreensaverApp::InitApp() {
    MachineProfile machine;
    DWORD totalVideoMemory = 0;
    if (QueryVideoMemory(&totalVideoMemory, nullptr)) {
        // >> 20 turns bytes into whole megabytes: 268435456 bytes give 256.
        machine.videoMemoryMB = totalVideoMemory >> 20;
    }
    const D3DCAPS8& caps = m_Adapters.CurrentDevice().d3dCaps;
    machine.maxSimultaneousTextures = caps.MaxSimultaneousTextures;
    machine.maxTextureBlendStages = caps.MaxTextureBlendStages;
    machine.processorMHz = DefaultsProcessorMhz(MeasureProcessorTicks());

    // The lambda lets the settings reader look up display modes of the current adapter through
    // m_Adapters.FindMode.
    ReadUserSettings(m_Settings, Log(), machine, [this](UINT width, UINT height, D3DFORMAT format) {
        return m_Adapters.FindMode(width, height, format);
    });
    // Overrides are applied before UseDesktopRes and ModeNum are read, so the command line can
    // change the display mode too.
    m_StoredValues = ApplySettingOverrides(m_Settings, m_Options.settingOverrides);
    SelectDisplayMode(SettingInt("UseDesktopRes") != 0, SettingInt("ModeNum"));
    if (Hosted()) {
        // The host's window may be a small preview or one of several
        // monitors: the back buffer takes its size rather than the mode's.
        m_bWindowed = TRUE;
    }
    if (m_bWindowedDevice) {
        // A windowed device: the back buffer has the client area's size, so
        // the client area is made exactly the size asked for.
        m_bWindowed = TRUE;
        // A child window, as a host gives, keeps the size its parent sets, so only a top-level
        // window is resized. AdjustWindowRect grows the asked client size by the frame of the
        // current style. The stored bounds and client rectangles are then read back from the
        // window.
        if (m_Options.windowed && (GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD) == 0) {
            RECT rc = {0, 0, LONG(m_Options.windowWidth), LONG(m_Options.windowHeight)};
            AdjustWindowRect(&rc, DWORD(GetWindowLongPtrA(m_hWnd, GWL_STYLE)), FALSE);
            SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOMOVE | SWP_NOZORDER);
            GetWindowRect(m_hWnd, &m_rcWindowBounds);
            GetClientRect(m_hWnd, &m_rcWindowClient);
        }
    }
    return S_OK;
}

void ScreensaverApp::SetDefaultDeviceStates() {
    const DWORD filterCaps = m_d3dCaps.TextureFilterCaps;
    // Anisotropic filtering is used where the caps allow it, except when the first adapter reports
    // kAtiVendorId, which keeps linear filtering.
    const bool atiAdapter = !m_Adapters.Empty() &&
                            m_Adapters.Adapters()[0].d3dAdapterIdentifier.VendorId == kAtiVendorId;
    DWORD minFilter = D3DTEXF_LINEAR;
    DWORD magFilter = D3DTEXF_LINEAR;
    if (!atiAdapter && (filterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0) {
        minFilter = D3DTEXF_ANISOTROPIC;
    }
    if (!atiAdapter && (filterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0) {
        magFilter = D3DTEXF_ANISOTROPIC;
    }
    for (DWORD stage = 0; stage < 2; ++stage) {
        m_pd3dDevice->SetTextureStageState(stage, D3DTSS_MINFILTER, minFilter);
        m_pd3dDevice->SetTextureStageState(stage, D3DTSS_MAGFILTER, magFilter);
    }
    m_pd3dDevice->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    m_pd3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_pd3dDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // With ALPHAREF 0 and GREATER, texels with alpha 0 are discarded before blending, so they
    // write neither colour nor depth.
    m_pd3dDevice->SetRenderState(D3DRS_ALPHAREF, 0);
}

void ScreensaverApp::DrawLoadingScreen() {
    m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    m_pd3dDevice->BeginScene();
    if (m_pStatsFont != nullptr) {
        // The coordinates belong to a 1024-wide layout scaled by m_fScaleX and m_fScaleY, which
        // puts the text in a centred band from y 650 to 700 of that layout.
        RECT rc = {0, LONG(650.0f * m_fScaleY), LONG(1024.0f * m_fScaleX),
                   LONG(700.0f * m_fScaleY)};
        m_pStatsFont->DrawTextA("Loading...", -1, &rc, DT_CENTER, kLoadingTextColor);
    }

    IDirect3DTexture8* pPicture = LoadJpegResourceTexture(m_pd3dDevice, kLoadingPictureId);
    ID3DXSprite* pSprite = nullptr;
    if (pPicture != nullptr && SUCCEEDED(D3DXCreateSprite(m_pd3dDevice, &pSprite))) {
        D3DSURFACE_DESC desc{};
        pPicture->GetLevelDesc(0, &desc);
        // Centred in what is shown: the back buffer, which the host scales to
        // the window.
        const float width = float(m_d3dpp.BackBufferWidth);
        const float height = float(m_d3dpp.BackBufferHeight);
        const D3DXVECTOR2 scaling(m_fScaleX, m_fScaleY);
        // Example: a 512x256 picture at scale 1 in a 1024x768 back buffer is drawn at offset (256,
        // 256).
        const D3DXVECTOR2 offset((width - float(desc.Width) * m_fScaleX) / 2.0f,
                                 (height - float(desc.Height) * m_fScaleY) / 2.0f);
        pSprite->Begin();
        pSprite->Draw(pPicture, nullptr, &scaling, nullptr, 0.0f, &offset, 0xFFFFFFFF);
        pSprite->End();
    }
    m_pd3dDevice->EndScene();
    // Presented at once, so the picture stays on screen while AssembleScene loads; the picture and
    // sprite are freed right after.
    m_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    SafeRelease(pSprite);
    SafeRelease(pPicture);
}

HRESULT ScreensaverApp::InitDeviceObjects() {
    if (!Hosted()) {
        ShowCursor(FALSE);
    }
    // A device that cannot use two textures in one pass gets lightmaps turned off before the scene
    // is assembled.
    if (m_d3dCaps.MaxSimultaneousTextures < 2) {
        m_Settings.Get("EnableLightmaps") = Value(int32_t(0));
    }
    SetDefaultDeviceStates();
    DrawLoadingScreen();
    return AssembleScene();
}

HRESULT ScreensaverApp::UpdateFrame() {
    // From the first frame's update on, input ends the show.
    m_bInputArmed = true;
    return UpdateScene();
}

void ScreensaverApp::DrawTuningPanel() {
    if (m_pStatsFont == nullptr || !LiveTuning()) {
        return;
    }
    const auto lines = TuningPanelLines(m_ControlTable);
    if (!lines) {
        return;
    }
    // Lines 15 pixels apart from y 50.  A fixed bottom of 20 would lie above
    // every line and clip all the text away, so each line's rectangle reaches
    // one font height below its top instead.
    const LONG lineHeight = LONG(kStatsFontHeight * m_fScaleY);
    const auto drawLine = [&](size_t i, const char* text) {
        const LONG top = LONG(50 + 15 * i);
        RECT rc = {5, top, 640, top + lineHeight};
        m_pStatsFont->DrawTextA(text, -1, &rc, 0, kTuningPanelColor);
    };
    for (size_t i = 0; i < lines->size(); ++i) {
        drawLine(i, (*lines)[i].c_str());
    }
    // The key help goes one line below the last tuning line.
    drawLine(lines->size(), kTuningKeysLine);
}

void ScreensaverApp::DrawFrameRate() {
    if (SettingInt("ShowFPS") == 0 || m_pStatsFont == nullptr) {
        return;
    }
    // The rectangle is computed on the first draw and kept, so later scale changes do not move it.
    if (!m_bFpsRectSet) {
        m_rcFps = {LONG(m_fScaleX * 10.0f), LONG(m_fScaleY * 30.0f), 500, 300};
        m_bFpsRectSet = true;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "FPS: %4.1f", double(m_fFPS));
    // DrawTextA takes a non-const rectangle, so the copy keeps m_rcFps unchanged.
    RECT rc = m_rcFps;
    m_pStatsFont->DrawTextA(text, -1, &rc, 0, kFpsColor);
}

HRESULT ScreensaverApp::RenderFrame() {
    // Only depth is cleared, so any part of the target that DrawScene leaves uncovered keeps the
    // previous frame's colour.
    m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // A failed BeginScene skips the frame without reporting an error.
    if (FAILED(m_pd3dDevice->BeginScene())) {
        return S_OK;
    }
    const HRESULT hr = DrawScene();
    if (FAILED(hr)) {
        return hr;
    }
    DrawTuningPanel();
    DrawFrameRate();
    m_pd3dDevice->EndScene();
    return S_OK;
}

HRESULT ScreensaverApp::DeleteDeviceResources() {
    // The last frame shown, while the device still holds it.
    SaveScreenshotOnce();
    if (m_pCapture != nullptr && !m_pCapture->FinishVideo()) {
        NoteCaptureFailure(m_Options.videoOutPath);
    }
    // Every line is written even for objects that were never created.
    static constexpr std::pair<SceneResource, const char*> kReleaseOrder[] = {
        {SceneResource::LensFlares, "Delete m_pLensFlares\n"},
        {SceneResource::WaterParticles1, "Delete m_pWaterParticles1\n"},
        {SceneResource::WaterParticles2, "Delete m_pWaterParticles2\n"},
        {SceneResource::Pond, "Delete m_pPond\n"},
        {SceneResource::Pond2, "Delete m_pPond2\n"},
        {SceneResource::Sound, nullptr}, // the sound system writes its own line
        {SceneResource::MainScene1, "Delete m_pMainScene1\n"},
        {SceneResource::MainScene2, "Delete m_pMainScene2\n"},
    };
    ILog& log = Log();
    WriteLog(log, "Deleting resources...\n");
    // Resources are released in table order. The Sound entry writes no line here because
    // ReleaseSceneResource logs it.
    for (const auto& [resource, line] : kReleaseOrder) {
        if (line != nullptr) {
            WriteLog(log, line);
        }
        ReleaseSceneResource(resource);
    }
    WriteLog(log, "Deleting resources complited\n");
    return S_OK;
}

// Only Sound has an action here: its log line.
void ScreensaverApp::ReleaseSceneResource(SceneResource resource) {
    if (resource == SceneResource::Sound) {
        WriteLog(Log(), "Releasing DirectSound\n");
    }
}

void ScreensaverApp::ApplyParameter(const std::string& /*name*/) {
    // The parameters re-apply to scene objects, which scene assembly creates;
    // until they exist there is nothing to update.
}

LRESULT ScreensaverApp::HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (Hosted()) {
        return HandleHostedMessage(hWnd, uMsg, wParam, lParam);
    }
    switch (uMsg) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // wParam 0 means the window is losing activation, which ends a full-screen show.
        if (wParam == 0) {
            EndRun();
        }
        break;
    case WM_DESTROY:
        EndRun();
        break;
    case WM_SETCURSOR:
        // A null cursor hides the pointer over the window, and returning 1 keeps the default
        // handler from setting it again.
        SetCursor(nullptr);
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // While the tuning panel is shown its keys tune instead of ending.
        if (LiveTuning() && IsTuningKey(wParam)) {
            if (uMsg == WM_KEYDOWN) {
                HandleTuningKey(m_ControlTable, wParam);
            }
            return 0;
        }
        // Print Screen is let through, so a screenshot can be taken without ending the show.
        if (m_bInputArmed && wParam != VK_SNAPSHOT) {
            EndRun();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (m_bInputArmed) {
            EndRun();
        }
        break;
    case WM_MOUSEMOVE:
        if (m_bInputArmed && SettingInt("DisableOnMouseActivate") == 0) {
            // The coordinates are signed 16-bit values and can be negative on multi-monitor
            // desktops, hence the int16_t casts.
            const int16_t x = int16_t(LOWORD(lParam));
            const int16_t y = int16_t(HIWORD(lParam));
            bool moved = false;
            // The first position seen becomes the reference. Only a later position that differs
            // from it ends the run, so repeated moves to the same spot do not.
            if (!m_bMouseXRecorded) {
                m_FirstMouseX = x;
                m_bMouseXRecorded = true;
            } else if (x != m_FirstMouseX) {
                moved = true;
            }
            if (!m_bMouseYRecorded) {
                m_FirstMouseY = y;
                m_bMouseYRecorded = true;
            } else if (y != m_FirstMouseY) {
                moved = true;
            }
            if (moved) {
                EndRun();
            }
        }
        break;
    case WM_SYSCOMMAND:
        // Returning 0 swallows these commands: a close from the system menu is refused, and no
        // system screensaver starts over the show.
        if (wParam == SC_CLOSE || wParam == SC_SCREENSAVE) {
            return 0;
        }
        break;
    default:
        break;
    }
    return D3DApplication::HandleMessage(hWnd, uMsg, wParam, lParam);
}

LRESULT ScreensaverApp::HandleHostedMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The host ends the run (with SIGTERM, which closes the window); input and
    // activation in its window belong to the host, and the cursor is its own.
    switch (uMsg) {
    case WM_DESTROY:
        EndRun();
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE || wParam == SC_SCREENSAVE) {
            return 0;
        }
        break;
    default:
        break;
    }
    return D3DApplication::HandleMessage(hWnd, uMsg, wParam, lParam);
}

void ScreensaverApp::FrameEnded() {
    // The --seconds count starts at the first FrameEnded, so the time spent loading is not
    // counted.
    if (!m_bRunStarted) {
        m_bRunStarted = true;
        m_dwRunStartMs = timeGetTime();
    }
    const DWORD presented = GetPresentedFrames();
    // The body runs once per newly presented frame while active. A call without a new frame only
    // advances the fixed clock.
    if (presented != m_dwCapturedFrames && m_bActive) {
        m_dwCapturedFrames = presented;
        // When capture happens before Present, FrameRendered has already written the frame, so
        // only the after-Present path writes here.
        if (!m_bCaptureBeforePresent && m_pCapture != nullptr &&
            !m_pCapture->SaveFrame(m_pd3dDevice, presented)) {
            NoteCaptureFailure(m_Options.framesOutDir.empty()
                                   ? m_Options.videoOutPath
                                   : FrameCapture::FramePath(m_Options.framesOutDir, presented));
        }
        // Example: with --frames 100, the run ends at the call that sees presented = 100.
        const bool framesDone = m_Options.frames != 0 && presented >= m_Options.frames;
        const bool timeDone = m_Options.seconds > 0.0 &&
                              double(timeGetTime() - m_dwRunStartMs) >= m_Options.seconds * 1000.0;
        if (framesDone || timeDone) {
            EndRun();
        }
    }
    // The fixed clock advances on every call, whether or not a frame was presented.
    if (m_Options.fixedStepMs != 0) {
        host::Clock::AdvanceFrame();
    }
}

void ScreensaverApp::FrameRendered() {
    if (!m_bCaptureBeforePresent || !m_bActive || m_pd3dDevice == nullptr) {
        return;
    }
    const bool wanted = !m_Options.screenshotPath.empty() || !m_Options.framesOutDir.empty();
    if (!wanted) {
        return;
    }
    // The frame is grabbed before Present, so its number is one past the frames already presented.
    const DWORD number = GetPresentedFrames() + 1;
    host::Image image;
    if (!FrameCapture::Grab(m_pd3dDevice, image)) {
        NoteCaptureFailure(FrameCapture::FramePath(m_Options.framesOutDir, number));
        return;
    }
    if (m_pCapture != nullptr && !m_pCapture->SaveFrame(image, number)) {
        NoteCaptureFailure(FrameCapture::FramePath(m_Options.framesOutDir, number));
    }
    // The last grab is kept because, on this path, the screenshot is written from it rather than
    // read back from the device.
    m_LastFrame = std::move(image);
}

void ScreensaverApp::SaveScreenshotOnce() {
    // The screenshot is taken at most once, and only after at least one frame was presented.
    if (m_Options.screenshotPath.empty() || m_bScreenshotTaken || m_pd3dDevice == nullptr ||
        GetPresentedFrames() == 0) {
        return;
    }
    m_bScreenshotTaken = true;
    const bool saved = m_bCaptureBeforePresent
                           ? FrameCapture::Write(m_LastFrame, m_Options.screenshotPath)
                           : FrameCapture::SaveScreenshot(m_pd3dDevice, m_Options.screenshotPath);
    if (!saved) {
        NoteCaptureFailure(m_Options.screenshotPath);
    }
}

void ScreensaverApp::NoteCaptureFailure(const std::string& path) {
    // Only the first failure is printed; the flag stays set for the rest of the run.
    if (!m_bCaptureFailed) {
        std::fprintf(stderr, "velmora: cannot write %s\n", path.c_str());
    }
    m_bCaptureFailed = true;
}
