// The whole show on the OpenGL device with the fixed 40 ms clock: the time
// from creation to the first presented frame, then frames per second, the
// main thread's CPU time per frame spent in the frame update (wheel, director)
// and in the draw pass, and the peak resident memory.  Run under Xvfb with a
// 1024x768 screen: the show takes the desktop's resolution.
#include "tests/app/show/TestShow.h"
#include "tests/app/show/ShowSettings.h"
#include "tests/storage/TestHome.h"

#include <host/clock.h>
#include <host/display.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class BenchShow : public TestShow {
public:
    BenchShow() : TestShow(nullptr, 1024, 768, 0) {}
    HRESULT UpdateScene() override {
        const double start = ThreadCpuSeconds();
        const HRESULT hr = ShowApp::UpdateScene();
        updateCpu += ThreadCpuSeconds() - start;
        return hr;
    }
    HRESULT DrawScene() override {
        const double start = ThreadCpuSeconds();
        const HRESULT hr = ShowApp::DrawScene();
        drawCpu += ThreadCpuSeconds() - start;
        return hr;
    }
    void Frame() {
        Render3D();
        host::Clock::AdvanceFrame();
    }

    double updateCpu = 0.0;
    double drawCpu = 0.0;
};

void BM_ShowFrames(benchmark::State& state) {
    std::string reason;
    if (!host::OpenDisplay(&reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    setenv("VELMORA_DIALOG_ANSWER", "1", 1);
    host::Clock::SetFixedStep(40);
    TestHome home;
    // Argument: the water type (0 refraction only, 2 with the reflection pass).
    SaveShowSettings(
        {{"UseDesktopRes", 1}, {"WaterType", int32_t(state.range(0))}, {"DisableSound", 1}});

    auto show = std::make_unique<BenchShow>();
    const auto start = std::chrono::steady_clock::now();
    if (FAILED(show->Create(nullptr))) {
        state.SkipWithError("the show could not start");
        return;
    }
    show->Frame();
    const double firstFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    show->updateCpu = show->drawCpu = 0.0;

    const double processStart = ProcessCpuSeconds();
    for (auto _ : state) {
        show->Frame();
    }
    const double processCpu = ProcessCpuSeconds() - processStart;
    const double frames = double(state.iterations());
    const auto& pp = show->GetPresentParameters();
    state.counters["width"] = pp.BackBufferWidth;
    state.counters["height"] = pp.BackBufferHeight;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["start_to_first_frame_s"] = firstFrame;
    state.counters["update_cpu_ms"] = show->updateCpu * 1000.0 / frames;
    state.counters["draw_pass_cpu_ms"] = show->drawCpu * 1000.0 / frames;
    // All threads, the software rasterizer's included.
    state.counters["process_cpu_ms"] = processCpu * 1000.0 / frames;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    show->Cleanup3D();
    show.reset();
    host::Clock::SetReal();
}
BENCHMARK(BM_ShowFrames)->Arg(2)->Arg(0)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
