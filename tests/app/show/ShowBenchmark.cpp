// The whole show on the OpenGL device with the fixed 40 ms clock: the time
// from creation to the first presented frame, then frames per second, the
// main thread's CPU time per frame spent in the frame update (wheel, director)
// and in the draw pass, and the peak resident memory.  A second run breaks the
// frame into its passes: each ends with the device finishing its work, so its
// time includes the rasterizer's; it counts draw calls, fragment-shader
// invocations and samples passed against the pass's pixels (the overdraw),
// and splits the main thread's CPU between our code, the OpenGL driver and
// the runtime libraries both call, by sampling where it runs.  A third run
// attributes the fragments to the materials that drew them.  Run under Xvfb
// with a 1024x768 screen: the show takes the desktop's resolution.
#include "Engine/Effects/Pond.h"
#include "Engine/GeomEngine/GeomObject.h"
#include "Engine/GeomEngine/Material.h"
#include "Engine/GeomEngine/Scene.h"
#include "Engine/GeomEngine/SceneDrawObserver.h"
#include "tests/app/show/MainThreadSampler.h"
#include "tests/app/show/TestShow.h"
#include "tests/app/show/ShowSettings.h"
#include "tests/storage/TestHome.h"

#include <host/clock.h>
#include <host/display.h>
#include <host/gpu_stats.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Opens the display and fixes the clock; false (the run skipped) without a
// display.
bool PrepareShowRun(benchmark::State& state) {
    std::string reason;
    if (!host::OpenDisplay(&reason)) {
        state.SkipWithError(reason.c_str());
        return false;
    }
    setenv("VELMORA_DIALOG_ANSWER", "1", 1);
    host::Clock::SetFixedStep(40);
    return true;
}

// The stored settings of a run: water type state.range(0), no sound.
void SaveBenchSettings(benchmark::State& state) {
    SaveShowSettings(
        {{"UseDesktopRes", 1}, {"WaterType", int32_t(state.range(0))}, {"DisableSound", 1}});
}

// Creates the show; null (the run skipped) when it cannot start.
std::unique_ptr<BenchShow> StartShow(benchmark::State& state) {
    auto show = std::make_unique<BenchShow>();
    if (FAILED(show->Create(nullptr))) {
        state.SkipWithError("the show could not start");
        return nullptr;
    }
    return show;
}

// Created, with its first frames drawn: programs are compiled and textures
// uploaded during them.
std::unique_ptr<BenchShow> StartWarmShow(benchmark::State& state) {
    auto show = StartShow(state);
    for (int i = 0; show != nullptr && i < 10; ++i) {
        show->Frame();
    }
    return show;
}

void EndShow(std::unique_ptr<BenchShow>& show) {
    show->Cleanup3D();
    show.reset();
    host::Clock::SetReal();
}

void BM_ShowFrames(benchmark::State& state) {
    if (!PrepareShowRun(state)) {
        return;
    }
    TestHome home;
    // Argument: the water type (0 refraction only, 2 with the reflection pass).
    SaveBenchSettings(state);

    const auto start = std::chrono::steady_clock::now();
    auto show = StartShow(state);
    if (show == nullptr) {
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
    EndShow(show);
}
BENCHMARK(BM_ShowFrames)
    ->Arg(2)
    ->Arg(0)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr size_t kPasses = size_t(FramePass::Count);

// Per pass, summed over the frames: the device finishes each pass before the
// next begins.
class PassProbe : public FramePassObserver {
public:
    struct Totals {
        double wallMs = 0.0;
        double cpuMs = 0.0;
        double gpuMs = 0.0;
        uint64_t draws = 0;
        uint64_t fragments = 0;
        uint64_t samples = 0;
    };

    PassProbe(IDirect3DDevice8* device, MainThreadSampler& sampler)
        : m_device(device), m_sampler(sampler) {
        for (auto& query : m_queries) {
            query = std::make_unique<host::GpuWorkQuery>(device);
        }
    }
    void PassBegins(FramePass pass) override {
        host::FinishGpuWork(m_device);
        const size_t i = size_t(pass);
        m_sampler.SetTag(i + 1);
        m_queries[i]->Begin();
        m_wall = WallSeconds();
        m_cpu = ThreadCpuSeconds();
        m_draws = host::DrawCallCount();
    }
    void PassEnds(FramePass pass) override {
        const size_t i = size_t(pass);
        m_queries[i]->End();
        host::FinishGpuWork(m_device);
        totals[i].wallMs += (WallSeconds() - m_wall) * 1000.0;
        totals[i].cpuMs += (ThreadCpuSeconds() - m_cpu) * 1000.0;
        totals[i].draws += host::DrawCallCount() - m_draws;
        const host::GpuWork work = m_queries[i]->Result();
        totals[i].gpuMs += work.milliseconds;
        totals[i].fragments += work.fragmentInvocations;
        totals[i].samples += work.samplesPassed;
        m_sampler.SetTag(0);
    }
    bool CountsInvocations() const { return m_queries[0]->CountsInvocations(); }

    std::array<Totals, kPasses> totals{};

private:
    IDirect3DDevice8* m_device;
    MainThreadSampler& m_sampler;
    std::array<std::unique_ptr<host::GpuWorkQuery>, kPasses> m_queries;
    double m_wall = 0.0;
    double m_cpu = 0.0;
    uint64_t m_draws = 0;
};

// Arguments: the water type, and culling on (1) or off (0).
void BM_ShowPasses(benchmark::State& state) {
    if (!PrepareShowRun(state)) {
        return;
    }
    TestHome home;
    SaveBenchSettings(state);
    Scene::SetCulling(state.range(1) != 0);

    auto show = StartWarmShow(state);
    if (show == nullptr) {
        return;
    }
    MainThreadSampler sampler;
    auto probePtr = std::make_unique<PassProbe>(show->GetDevice(), sampler);
    PassProbe& probe = *probePtr;
    show->SetPassObserver(&probe);
    show->updateCpu = show->drawCpu = 0.0;
    const bool sampling = sampler.Start();
    for (auto _ : state) {
        show->Frame();
    }
    sampler.Stop();
    show->SetPassObserver(nullptr);

    const double frames = double(state.iterations());
    const auto& pp = show->GetPresentParameters();
    const double screen = double(pp.BackBufferWidth) * double(pp.BackBufferHeight);
    double reflectionPixels = screen;
    if (Pond* pond = show->MainPond(); pond != nullptr && pond->Reflection()) {
        const PondReflection& reflection = pond->ReflectionResources();
        reflectionPixels = double(reflection.Width()) * double(reflection.Height());
    }
    std::printf("\n%-11s %8s %8s %8s %8s %8s %8s %7s %10s %10s\n", "pass", "wall_ms", "cpu_ms",
                "own_ms", "drv_ms", "rt_ms", "gpu_ms", "draws", "frag/px", "samp/px");
    double ownTotal = 0.0, driverTotal = 0.0, runtimeTotal = 0.0;
    const auto ms = [&](MainThreadSampler::Kind kind, size_t tag) {
        return double(sampler.Samples(kind, tag)) * MainThreadSampler::kSampleMs;
    };
    for (size_t i = 0; i < kPasses; ++i) {
        const PassProbe::Totals& t = probe.totals[i];
        const double pixels = FramePass(i) == FramePass::Reflection ? reflectionPixels : screen;
        const double own = ms(MainThreadSampler::kOwn, i + 1);
        const double driver = ms(MainThreadSampler::kDriver, i + 1);
        const double runtime = ms(MainThreadSampler::kRuntime, i + 1);
        ownTotal += own;
        driverTotal += driver;
        runtimeTotal += runtime;
        std::printf("%-11s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %7.1f %10.2f %10.2f\n",
                    FramePassName(FramePass(i)), t.wallMs / frames, t.cpuMs / frames, own / frames,
                    driver / frames, runtime / frames, t.gpuMs / frames, double(t.draws) / frames,
                    probe.CountsInvocations() ? double(t.fragments) / frames / pixels : -1.0,
                    double(t.samples) / frames / pixels);
        const std::string name = FramePassName(FramePass(i));
        state.counters[name + "_ms"] = t.wallMs / frames;
        state.counters[name + "_own_ms"] = own / frames;
    }
    // Outside the passes: the frame update (wheel, director), present, and
    // the overlay.
    const double ownRest = ms(MainThreadSampler::kOwn, 0);
    const double driverRest = ms(MainThreadSampler::kDriver, 0);
    const double runtimeRest = ms(MainThreadSampler::kRuntime, 0);
    std::printf("%-11s %8s %8s %8.2f %8.2f %8.2f\n", "(between)", "", "", ownRest / frames,
                driverRest / frames, runtimeRest / frames);
    std::fflush(stdout);
    state.counters["sampled"] = sampling ? 1 : 0;
    state.counters["own_cpu_ms"] = (ownTotal + ownRest) / frames;
    state.counters["own_cpu_in_passes_ms"] = ownTotal / frames;
    state.counters["driver_cpu_ms"] = (driverTotal + driverRest) / frames;
    // C and C++ runtime and SDL, called by both sides.
    state.counters["runtime_cpu_ms"] = (runtimeTotal + runtimeRest) / frames;
    // Its queries belong to the device.
    probePtr.reset();
    EndShow(show);
    Scene::SetCulling(true);
}
BENCHMARK(BM_ShowPasses)
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The fragments and samples of each material's meshes, and of each pass's
// draws outside the scenes, summed over the frames.  Every stretch waits for
// the device, so the frames run far slower than the show's.
class MaterialProbe : public FramePassObserver, public SceneDrawObserver {
public:
    struct Totals {
        uint64_t draws = 0;
        uint64_t hidden = 0; // draws of which no sample passed
        uint64_t fragments = 0;
        uint64_t samples = 0;
    };

    explicit MaterialProbe(IDirect3DDevice8* device) : m_query(device) {}
    void PassBegins(FramePass pass) override {
        m_pass = FramePassName(pass);
        m_query.Begin();
    }
    void PassEnds(FramePass) override { EndStretch("(outside the scenes)", 0); }
    void MeshBegins(const GeomObject&, UINT) override {
        EndStretch("(outside the scenes)", 0);
        m_query.Begin();
    }
    void MeshEnds(const GeomObject& object, UINT mesh) override {
        const auto* material =
            dynamic_cast<const Material*>(object.CurrentMeshes()[mesh]->Material());
        EndStretch(material != nullptr ? material->Name() : "(no material)", 1);
        m_query.Begin();
    }
    bool CountsInvocations() const { return m_query.CountsInvocations(); }

    // Keyed by pass and material name.
    std::map<std::pair<std::string, std::string>, Totals> totals;

private:
    void EndStretch(const std::string& name, uint64_t draws) {
        m_query.End();
        const host::GpuWork work = m_query.Result();
        Totals& t = totals[{m_pass, name}];
        t.draws += draws;
        t.hidden += work.samplesPassed == 0 ? draws : 0;
        t.fragments += work.fragmentInvocations;
        t.samples += work.samplesPassed;
    }

    host::GpuWorkQuery m_query;
    std::string m_pass;
};

// Argument: the water type.  Prints the materials that cost the most
// fragments (invocations per screen pixel per measured frame, and their
// share of all), with their draws per frame and how many of those left no
// sample on screen.
void BM_ShowMaterialCost(benchmark::State& state) {
    if (!PrepareShowRun(state)) {
        return;
    }
    TestHome home;
    SaveBenchSettings(state);
    auto show = StartWarmShow(state);
    if (show == nullptr) {
        return;
    }
    auto probePtr = std::make_unique<MaterialProbe>(show->GetDevice());
    MaterialProbe& probe = *probePtr;
    if (!probe.CountsInvocations()) {
        state.SkipWithError("the driver does not count fragment-shader invocations");
        return;
    }
    // One frame in 25 (a second of the show) is measured, so that the figures
    // cover several of the director's shots.
    for (auto _ : state) {
        for (int i = 0; i < 24; ++i) {
            show->Frame();
        }
        show->SetPassObserver(&probe);
        Scene::SetDrawObserver(&probe);
        show->Frame();
        Scene::SetDrawObserver(nullptr);
        show->SetPassObserver(nullptr);
    }

    const auto& pp = show->GetPresentParameters();
    const double perFrame =
        double(state.iterations()) * double(pp.BackBufferWidth) * double(pp.BackBufferHeight);
    std::vector<std::pair<std::pair<std::string, std::string>, MaterialProbe::Totals>> rows(
        probe.totals.begin(), probe.totals.end());
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second.fragments > b.second.fragments; });
    uint64_t all = 0;
    for (const auto& row : rows) {
        all += row.second.fragments;
    }
    std::printf("\n%-11s %-24s %7s %7s %10s %10s %7s\n", "pass", "material", "draws", "hidden",
                "frag/px", "samp/px", "share");
    for (size_t i = 0; i < rows.size() && i < 20; ++i) {
        const auto& [key, t] = rows[i];
        std::printf("%-11s %-24s %7.1f %7.1f %10.3f %10.3f %6.1f%%\n", key.first.c_str(),
                    key.second.c_str(), double(t.draws) / double(state.iterations()),
                    double(t.hidden) / double(state.iterations()), double(t.fragments) / perFrame,
                    double(t.samples) / perFrame,
                    all != 0 ? 100.0 * double(t.fragments) / double(all) : 0.0);
    }
    std::fflush(stdout);
    state.counters["frag_per_px"] = double(all) / perFrame;
    probePtr.reset();
    EndShow(show);
}
BENCHMARK(BM_ShowMaterialCost)
    ->Arg(2)
    ->Iterations(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
