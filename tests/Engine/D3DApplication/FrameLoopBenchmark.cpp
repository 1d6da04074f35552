// Frames per second of the framework's frame loop with an empty frame (clear,
// begin and end the scene, present) on the OpenGL device at 1024 x 768.
// Needs a display: run under xvfb-run for the software renderer.
#include "Engine/D3DApplication/d3dapp.h"

#include "tests/Engine/D3DApplication/MemoryLog.h"

#include <host/clock.h>
#include <host/display.h>

#include <benchmark/benchmark.h>

namespace {

class EmptyFrameApp : public D3DApplication {
public:
    EmptyFrameApp() {
        SetLog(log);
        SetVSync(false);
        m_dwCreationWidth = 1024;
        m_dwCreationHeight = 768;
    }
    HRESULT InitApp() override {
        const UINT mode = m_Adapters.FindMode(1024, 768, D3DFMT_X8R8G8B8);
        SelectDisplayMode(false, int32_t(mode));
        return S_OK;
    }
    HRESULT RenderFrame() override {
        m_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        if (SUCCEEDED(m_pd3dDevice->BeginScene())) {
            m_pd3dDevice->EndScene();
        }
        return S_OK;
    }
    // One turn of the loop: the waiting messages, then a frame.
    bool Turn() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        host::Clock::AdvanceFrame();
        return SUCCEEDED(Render3D());
    }

    MemoryLog log;
};

void BM_EmptyFrameLoop(benchmark::State& state) {
    std::string reason;
    if (!host::OpenDisplay(&reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    host::Clock::SetFixedStep(16);
    EmptyFrameApp app;
    if (FAILED(app.Create(nullptr))) {
        state.SkipWithError("Create failed");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        app.Turn(); // warm up the device's programs
    }
    const DWORD before = app.GetPresentedFrames();
    for (auto _ : state) {
        if (!app.Turn()) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    const DWORD frames = app.GetPresentedFrames() - before;
    state.SetItemsProcessed(int64_t(frames));
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.SetLabel(app.GetDeviceStats());
    app.Cleanup3D();
    DestroyWindow(app.GetWindow());
    host::Clock::SetReal();
}
BENCHMARK(BM_EmptyFrameLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
