// The framework's life cycle over a recording Direct3D object and a real
// window (needs a display): Create, the frame loop, WM_CLOSE and the failure
// paths.
#include "Engine/D3DApplication/d3dapp.h"

#include "tests/Engine/D3DApplication/ForwardingDirect3D.h"
#include "tests/Engine/D3DApplication/MemoryLog.h"
#include "tests/support/RecordingDevice.h"

#include <host/clock.h>
#include <host/display.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using testsupport::DeviceConfig;
using testsupport::RecordingDevice;
using testsupport::RecordingDirect3D;

// This private message id lies above WM_USER. HandleMessage destroys the window on it without any
// WM_CLOSE, so teardown by WM_DESTROY alone gets exercised.
constexpr UINT kDestroyFromOutside = WM_USER + 1;

// An application that records which of its operations ran, in order.
class TestApp : public D3DApplication {
public:
    // The factory ignores its UINT argument. While d3d is set, each call hands out one more
    // reference to it. Once d3d is cleared it returns null, which makes Create fail before any
    // window exists.
    TestApp() {
        SetLog(log);
        SetDirect3DFactory([this](UINT) -> IDirect3D8* {
            if (d3d == nullptr) {
                return nullptr;
            }
            d3d->AddRef();
            return d3d;
        });
        // In a window these creation sizes become the back buffer size (320 x 240), as the
        // windowed test checks.
        m_dwCreationWidth = 320;
        m_dwCreationHeight = 240;
    }
    // This gives back the reference that was added when d3d was handed to this application. It is
    // skipped when a test cleared d3d after releasing that reference itself.
    ~TestApp() override {
        if (d3d != nullptr) {
            d3d->Release();
        }
    }

    // Only in full screen does this choose display mode modeNum before the device is built.
    // Otherwise no mode is chosen and the device comes up windowed.
    HRESULT InitApp() override {
        events.push_back("InitApp");
        if (fullScreen) {
            SelectDisplayMode(false, modeNum);
        }
        return S_OK;
    }
    // The configured result lets a test make device-object creation fail.
    HRESULT InitDeviceObjects() override {
        events.push_back("InitDeviceObjects");
        return initDeviceObjectsResult;
    }
    HRESULT RestoreDeviceResources() override {
        events.push_back("RestoreDeviceResources");
        return S_OK;
    }
    HRESULT UpdateFrame() override {
        ++updates;
        return S_OK;
    }
    // Each check compares against the count just incremented, which starts at 1. The -1 defaults
    // therefore never fire. closeAfterFrames ends the run on that frame, destroyAfterFrames posts
    // the outside-destruction message, and failAtFrame makes that one frame fail.
    HRESULT RenderFrame() override {
        ++renders;
        if (!IsWindowVisible(GetWindow())) {
            ++rendersWhileHidden;
        }
        if (renders == closeAfterFrames) {
            EndRun();
        }
        if (renders == destroyAfterFrames) {
            PostMessageA(GetWindow(), kDestroyFromOutside, 0, 0);
        }
        return renders == failAtFrame ? E_FAIL : S_OK;
    }
    HRESULT InvalidateDeviceResources() override {
        events.push_back("InvalidateDeviceResources");
        return S_OK;
    }
    HRESULT DeleteDeviceResources() override {
        // The device is still there while the application lets go of its objects.
        events.push_back(GetDevice() != nullptr ? "DeleteDeviceResources(device)"
                                                : "DeleteDeviceResources(no device)");
        return S_OK;
    }
    HRESULT FinalRelease() override {
        events.push_back("FinalRelease");
        return S_OK;
    }
    // The close and destroy messages are recorded and then go to the base handler. The private
    // message is handled here alone and the base never sees it. A paint on a hidden window shows
    // it when showOnPaint is set, which is how the hidden-window test wakes the loop.
    LRESULT HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) {
            events.push_back("WM_CLOSE");
        } else if (uMsg == WM_DESTROY) {
            events.push_back("WM_DESTROY");
        } else if (uMsg == kDestroyFromOutside) {
            DestroyWindow(hWnd); // as a preview's parent window going away does
            return 0;
        } else if (uMsg == WM_PAINT && showOnPaint && !IsWindowVisible(hWnd)) {
            ShowWindow(hWnd, SW_SHOW);
        }
        return D3DApplication::HandleMessage(hWnd, uMsg, wParam, lParam);
    }
    // Reaching giveUpAfter ends the run, which bounds runs that would not end by themselves.
    // Advancing the fixed-step clock here lets the next frame see one step of time passed.
    void FrameEnded() override {
        ++frameAttempts;
        if (frameAttempts >= giveUpAfter) {
            EndRun();
        }
        host::Clock::AdvanceFrame();
    }

    // The cast holds only for devices built by a RecordingDirect3D. A ForwardingDirect3D never
    // builds one.
    RecordingDevice* Device() const { return static_cast<RecordingDevice*>(GetDevice()); }
    bool Windowed() const { return m_bWindowed != FALSE; }
    using D3DApplication::EndRun;

    MemoryLog log;
    IDirect3D8* d3d = nullptr;
    bool fullScreen = true;
    int32_t modeNum = 2;
    HRESULT initDeviceObjectsResult = S_OK;
    int closeAfterFrames = -1;
    int destroyAfterFrames = -1;
    int failAtFrame = -1;
    // The default bound only guards against a run that never ends, and the normal tests stop far
    // earlier.
    int giveUpAfter = 1000;
    int updates = 0;
    int renders = 0;
    int rendersWhileHidden = 0;
    bool showOnPaint = false;
    int frameAttempts = 0;
    std::vector<std::string> events;
};

class FrameworkTest : public ::testing::Test {
protected:
    // Each step is 40 ms, which is 25 frames per second for the frame-rate test. The extra AddRef
    // stands for the application's reference, and the application's destructor gives it back.
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(host::OpenDisplay(&reason)) << reason;
        setenv("VELMORA_DIALOG_ANSWER", "1", 1);
        host::Clock::SetFixedStep(40);
        d3d_ = std::make_unique<RecordingDirect3D>(DeviceConfig::Full());
        app_.d3d = d3d_.get();
        d3d_->AddRef(); // the application's reference
    }
    // The queue is emptied so that messages for this test's windows never reach a later test.
    void TearDown() override {
        host::Clock::SetReal();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The test owns the Direct3D object; references only count.
    std::unique_ptr<RecordingDirect3D> d3d_;
    // app_ is declared after d3d_, so it is destroyed first. Its Release therefore runs while the
    // recording object still exists.
    TestApp app_;
};

TEST_F(FrameworkTest, CreateBuildsTheDeviceForTheChosenModeAndReportsTheSystem) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    EXPECT_TRUE(app_.IsReady());
    EXPECT_TRUE(app_.IsActive());
    ASSERT_NE(app_.GetWindow(), nullptr);
    EXPECT_FALSE(app_.Windowed());

    // Mode 2 of the recording adapter: 800 x 600 in R5G6B5.
    const D3DPRESENT_PARAMETERS& pp = app_.GetPresentParameters();
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.BackBufferHeight, 600u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(pp.BackBufferCount, 1u);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    // Frames wait for the retrace unless told not to.
    EXPECT_EQ(pp.FullScreen_PresentationInterval, DWORD(D3DPRESENT_INTERVAL_ONE));
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24X8);
    EXPECT_EQ(pp.hDeviceWindow, app_.GetWindow());
    // The scale is the back buffer against 1024 x 768: 800 / 1024 across and 600 / 768 down.
    EXPECT_FLOAT_EQ(app_.GetScaleX(), 800.0f / 1024.0f);
    EXPECT_FLOAT_EQ(app_.GetScaleY(), 600.0f / 768.0f);

    const std::vector<std::string> expected = {"InitApp", "InitDeviceObjects",
                                               "RestoreDeviceResources"};
    EXPECT_EQ(app_.events, expected);
    EXPECT_EQ(app_.GetDeviceStats(), "HAL (hw vp): Recording device");
    const MemoryLog& log = app_.log;
    // Which of these two lines appears depends on the host processor.
    EXPECT_TRUE(log.Contains("CPU ~ ") || log.Contains("Not Support RDTSC"));
    EXPECT_TRUE(log.Contains("Adapter description: Recording device\n"));
    // 4318 is 0x10de: the same vendor id is logged in decimal and then in hex.
    EXPECT_TRUE(log.Contains("Chipset VendorId: 4318(10de)\n"));
    EXPECT_TRUE(log.Contains("MaxSimultaneousTextures = 8\n"));
    // The value is printed with six decimals.
    EXPECT_TRUE(log.Contains("MaxPixelShaderValue = 0.000000\n"));
    EXPECT_TRUE(log.Contains("Setting video mode: 800x600xD3DFMT_R5G6B5\n"));
    EXPECT_TRUE(log.Contains("Using device: HAL (hw vp): Recording device\n"));
    const std::string memoryLine = "Available texture memory: 64.00 MB\n";
    const std::string text = log.GetText();
    const size_t first = text.find(memoryLine);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find(memoryLine, first + 1), std::string::npos); // logged twice

    app_.closeAfterFrames = 1;
    // One frame ends the run; running to the end also closes and destroys the window.
    EXPECT_EQ(app_.Run(), 0);
}

TEST_F(FrameworkTest, CloseTearsDownBeforeTheWindowGoesAndRunReturnsZero) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    const HWND window = app_.GetWindow();
    // The events are cleared so that only the teardown order is compared.
    app_.events.clear();
    app_.closeAfterFrames = 3;
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_EQ(app_.renders, 3);
    const std::vector<std::string> expected = {"WM_CLOSE", "InvalidateDeviceResources",
                                               "DeleteDeviceResources(device)", "FinalRelease",
                                               "WM_DESTROY"};
    EXPECT_EQ(app_.events, expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app_.GetDevice(), nullptr);
    EXPECT_FALSE(app_.IsActive());
    EXPECT_FALSE(app_.IsReady());
    // The Direct3D object went with the device: only the test's references are left.
    EXPECT_EQ(d3d_->refCount(), 2u);
}

TEST_F(FrameworkTest, AWindowDestroyedWithoutCloseStillTearsDownAndEndsTheRun) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    const HWND window = app_.GetWindow();
    app_.events.clear();
    app_.destroyAfterFrames = 2;
    // The run should stop soon after the destruction, well before this bound.
    app_.giveUpAfter = 50; // a run that missed the destruction would go on to here
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_EQ(app_.renders, 2);
    // Fewer than five attempts shows the destruction ended the run, not the giveUpAfter bound.
    EXPECT_LT(app_.frameAttempts, 5);
    const std::vector<std::string> expected = {"WM_DESTROY", "InvalidateDeviceResources",
                                               "DeleteDeviceResources(device)", "FinalRelease"};
    EXPECT_EQ(app_.events, expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app_.GetWindow(), nullptr);
    EXPECT_EQ(app_.GetDevice(), nullptr);
    EXPECT_EQ(d3d_->refCount(), 2u);
}

TEST_F(FrameworkTest, FramesNeedTimeToPassAndFrameRateWaitsForASecond) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    // The clock stands still: no frame is drawn.
    EXPECT_EQ(app_.Render3D(), S_OK);
    EXPECT_EQ(app_.renders, 0);
    EXPECT_EQ(app_.Device()->countCalls("Present("), 0u);

    host::Clock::AdvanceFrame();
    EXPECT_EQ(app_.Render3D(), S_OK);
    EXPECT_EQ(app_.updates, 1);
    EXPECT_EQ(app_.renders, 1);
    // One advance is one 40 ms step.
    EXPECT_FLOAT_EQ(app_.GetElapsedTime(), 0.04f);
    EXPECT_EQ(app_.Device()->countCalls("Present("), 1u);
    // The rate stays 0 until the statistics cover a full second.
    EXPECT_EQ(app_.GetFPS(), 0.0f);
    // Run until the statistics have seen more than a second: 25 frames per second.
    for (int i = 0; i < 60; ++i) {
        host::Clock::AdvanceFrame();
        app_.Render3D();
    }
    // 1000 ms / 40 ms per frame gives 25 frames per second.
    EXPECT_NEAR(app_.GetFPS(), 25.0f, 0.5f);
    // The next frame drawn ends the run.
    app_.closeAfterFrames = app_.renders + 1;
    app_.Run();
}

TEST_F(FrameworkTest, ALostDeviceSkipsFramesWithoutEndingTheRun) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    // With the device reported lost, frames are skipped. Only FrameEnded's bound of 20 attempts
    // can end the run.
    app_.Device()->setCooperativeLevel(D3DERR_DEVICELOST);
    app_.giveUpAfter = 20;
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_EQ(app_.renders, 0);
    EXPECT_EQ(app_.frameAttempts, 20); // the run went on until the test ended it
}

TEST_F(FrameworkTest, AFailingFrameClosesTheWindowAndTheRunEndsNormally) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    app_.failAtFrame = 2;
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_EQ(app_.renders, 2);
    // The failing frame led to a WM_CLOSE.
    EXPECT_NE(std::find(app_.events.begin(), app_.events.end(), "WM_CLOSE"), app_.events.end());

    // Any other cooperative-level failure ends it too.
    TestApp second;
    second.d3d = d3d_.get();
    // This reference is the one the second application's destructor gives back.
    d3d_->AddRef();
    ASSERT_EQ(second.Create(nullptr), S_OK);
    second.Device()->setCooperativeLevel(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(second.Run(), 0);
    // A single attempt shows the error ended the run on the very first turn.
    EXPECT_EQ(second.frameAttempts, 1);
}

TEST_F(FrameworkTest, WindowedDeviceUsesTheClientSizeAndDesktopFormat) {
    app_.fullScreen = false;
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    EXPECT_TRUE(app_.Windowed());
    const D3DPRESENT_PARAMETERS& pp = app_.GetPresentParameters();
    EXPECT_TRUE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferWidth, 320u);
    EXPECT_EQ(pp.BackBufferHeight, 240u);
    // In a window the back buffer takes the recording adapter's desktop format, not a chosen mode.
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    app_.closeAfterFrames = 1;
    app_.Run();
}

TEST_F(FrameworkTest, WithoutVsyncFramesArePresentedAtOnceInFullScreenAndInAWindow) {
    app_.SetVSync(false);
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    EXPECT_EQ(app_.GetPresentParameters().FullScreen_PresentationInterval,
              DWORD(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_EQ(app_.GetPresentParameters().SwapEffect, D3DSWAPEFFECT_DISCARD);
    app_.closeAfterFrames = 1;
    app_.Run();

    // A window waits for the retrace through its swap effect.
    for (bool vsync : {true, false}) {
        TestApp windowed;
        windowed.d3d = d3d_.get();
        d3d_->AddRef();
        windowed.fullScreen = false;
        windowed.SetVSync(vsync);
        ASSERT_EQ(windowed.Create(nullptr), S_OK);
        const D3DPRESENT_PARAMETERS& pp = windowed.GetPresentParameters();
        EXPECT_EQ(pp.SwapEffect, vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_DISCARD);
        // Windowed parameters leave the full-screen interval at 0.
        EXPECT_EQ(pp.FullScreen_PresentationInterval, 0u);
        windowed.closeAfterFrames = 1;
        windowed.Run();
    }
}

TEST_F(FrameworkTest, AHiddenWindowSleepsUntilAMessageShowsItAgain) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    const HWND window = app_.GetWindow();
    ShowWindow(window, SW_HIDE);
    app_.showOnPaint = true;
    // Once the window shows, three more attempts end the run.
    app_.giveUpAfter = 3;
    // The host reports the window exposed a little later (SDL's queue takes
    // events from any thread).
    std::thread host([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_EXPOSED;
        // On this host a window handle is the SDL window pointer itself.
        event.window.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(window));
        SDL_PushEvent(&event);
    });
    EXPECT_EQ(app_.Run(), 0);
    host.join();
    // No frame was drawn while the window was hidden, yet some were drawn after it showed.
    EXPECT_EQ(app_.rendersWhileHidden, 0);
    EXPECT_GT(app_.renders, 0);
}

TEST_F(FrameworkTest, SetBrightnessRebuildsTheRampFromTheFirstOneRead) {
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    D3DGAMMARAMP eightBit{};
    for (int i = 0; i < 256; ++i) {
        // This is an 8-bit ramp: entries run from 0 to 255.
        eightBit.red[i] = eightBit.green[i] = eightBit.blue[i] = WORD(i);
    }
    app_.Device()->SetGammaRamp(D3DSGR_NO_CALIBRATION, &eightBit);
    // The first call reads the ramp and keeps its 16-bit form, each entry x 257. Halving then
    // gives 255 x 257 = 65535, and 65535 x 0.5 = 32767.5, truncated to 32767.
    app_.SetBrightness(0.5f, BrightnessCurve::Linear);
    const D3DGAMMARAMP& dimmed = app_.Device()->gammaRamp();
    EXPECT_EQ(dimmed.red[255], 32767);
    EXPECT_EQ(dimmed.green[1], 257); // kept entries in 16-bit form
    // 100 x 257 / 2 = 12850.
    EXPECT_EQ(dimmed.blue[100], 100 * 257 / 2);
    // Later calls start again from the ramp kept at the first one.
    app_.SetBrightness(1.0f, BrightnessCurve::Linear);
    // Full brightness gives back 65535, not 32767, so the dimmed ramp was not the one read.
    EXPECT_EQ(app_.Device()->gammaRamp().red[255], 65535);
    app_.SetBrightness(2.0f, BrightnessCurve::Gamma);
    // The gamma curve at level 2 raises this entry above its linear value, 64 x 257 = 16448.
    EXPECT_GT(app_.Device()->gammaRamp().red[64], 64 * 257);
    app_.closeAfterFrames = 1;
    app_.Run();
}

TEST_F(FrameworkTest, SetBrightnessDoesNothingWithoutFullScreenGamma) {
    DeviceConfig config = DeviceConfig::Full();
    config.caps.Caps2 &= ~DWORD(D3DCAPS2_FULLSCREENGAMMA);
    d3d_->config() = config;
    ASSERT_EQ(app_.Create(nullptr), S_OK);
    // The calls from Create are cleared so that only SetBrightness's own calls are counted.
    app_.Device()->clearCalls();
    app_.SetBrightness(0.2f, BrightnessCurve::Linear);
    EXPECT_EQ(app_.Device()->countCalls("SetGammaRamp"), 0u);
    EXPECT_EQ(app_.Device()->countCalls("GetGammaRamp"), 0u);
    app_.closeAfterFrames = 1;
    app_.Run();
}

TEST_F(FrameworkTest, NoDirect3DOrNoCompatibleDeviceEndsCreate) {
    // The application's reference is given back here, because clearing d3d stops its destructor
    // from doing so.
    d3d_->Release();
    app_.d3d = nullptr;
    // The factory returns null, so Create fails before making a window.
    EXPECT_EQ(app_.Create(nullptr), E_FAIL);
    EXPECT_EQ(app_.GetWindow(), nullptr);

    DeviceConfig tiny = DeviceConfig::Full();
    // The only mode is 320 x 200, which nothing accepts.
    tiny.modes = {{320, 200, 60, D3DFMT_X8R8G8B8}};
    RecordingDirect3D tinyD3D(tiny);
    TestApp second;
    second.d3d = &tinyD3D;
    // The reference taken here is given back by second's destructor, which runs before tinyD3D
    // goes away.
    tinyD3D.AddRef();
    EXPECT_EQ(second.Create(nullptr), D3DAPPERR_NOCOMPATIBLEDEVICES);
    EXPECT_EQ(second.GetWindow(), nullptr);
    // InitApp never ran.
    EXPECT_TRUE(second.events.empty());
}

TEST_F(FrameworkTest, OutOfVideoMemoryEndsCreateWithTheCode) {
    // The wrapper takes over the fixture's application reference to d3d_. Releasing the wrapper in
    // the destructor releases that reference.
    app_.d3d = new ForwardingDirect3D(d3d_.get(), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(app_.Create(nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_TRUE(app_.log.Contains("Can't CreateDevice: D3DERR_OUTOFVIDEOMEMORY!\n"));
    EXPECT_FALSE(app_.IsReady());
    // The message box's end of the run asked the window to close.
    MSG msg;
    // The close request waits in the queue, addressed to the application's window.
    ASSERT_TRUE(PeekMessageA(&msg, app_.GetWindow(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
    DispatchMessageA(&msg);
    // Dispatching the close destroyed the window.
    EXPECT_FALSE(IsWindow(msg.hwnd));
}

// Shows the log on standard error, where a death test can read it.
class StderrLog : public MemoryLog {
public:
    // The text is echoed to stderr before it is stored, because death tests match against the
    // child's stderr.
    HRESULT Write(const std::string& text) override {
        std::fputs(text.c_str(), stderr);
        return MemoryLog::Write(text);
    }
};

TEST_F(FrameworkTest, FailuresOtherThanMemoryEndInTheErrorReportAfterTheirLogLines) {
    // The child processes start afresh, with their own display connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("VELMORA_DIALOG_ANSWER", "200", 1);
    struct FailingInit : TestApp {
        // InitApp fails, so Create ends in the error report.
        HRESULT InitApp() override { return E_FAIL; }
    };
    // The child must exit with code 1, and its stderr must show the error report naming the
    // framework source.
    EXPECT_EXIT(
        {
            FailingInit app;
            StderrLog log;
            app.SetLog(log);
            RecordingDirect3D d3d(DeviceConfig::Full());
            app.d3d = &d3d;
            app.Create(nullptr);
        },
        ::testing::ExitedWithCode(1),
        "Error in \\.\\\\Engine\\\\D3DApplication\\\\d3dapp, line 501");
    // A CreateDevice failure other than out of video memory logs its code and then ends in the
    // report.
    EXPECT_EXIT(
        {
            TestApp app;
            StderrLog log;
            app.SetLog(log);
            RecordingDirect3D d3d(DeviceConfig::Full());
            app.d3d = new ForwardingDirect3D(&d3d, D3DERR_INVALIDCALL);
            app.Create(nullptr);
        },
        ::testing::ExitedWithCode(1),
        "Can't CreateDevice: D3DERR_INVALIDCALL!.*Error in .*d3dapp, line 517");
    // A failed InitDeviceObjects logs its own line before the report.
    EXPECT_EXIT(
        {
            TestApp app;
            StderrLog log;
            app.SetLog(log);
            RecordingDirect3D d3d(DeviceConfig::Full());
            app.d3d = &d3d;
            app.initDeviceObjectsResult = E_FAIL;
            app.Create(nullptr);
        },
        ::testing::ExitedWithCode(1),
        "Error: InitDeviceObjects FAILED!.*Error in .*d3dapp, line 517");
}

} // namespace
