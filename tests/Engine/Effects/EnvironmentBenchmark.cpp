// Per-frame cost of the pond on a grid like the show's water plane (its
// simulation alone, Pond::update on a recording device and the box of
// reflection coordinates the water shows) and of the two splash systems'
// update and quad preparation, all configured from the default tuning table.
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/ParticleSystemSetup.h"
#include "Engine/Effects/Pond.h"
#include "Engine/Effects/PondSimulation.h"
#include "Engine/Effects/ReflectionWindow.h"
#include "tests/Engine/Effects/FakeEffectMap.h"
#include "tests/Engine/Effects/WaterGrid.h"
#include "tests/support/RecordingDevice.h"

#include "storage/ControlTable.h"

#include <benchmark/benchmark.h>
#include <crt.h>
#include <host/clock.h>

#include <cstdlib>
#include <vector>

namespace {

// The show's "Water01": 104 x 104 cells over its rectangle.
WaterGrid ShowWater() {
    return WaterGrid(-1060, -860, 1060, 1260, 104, 104);
}

ControlTable& Tuning() {
    static ControlTable table = [] {
        ControlTable loaded;
        if (!loaded.LoadFile(VELMORA_CONTROL_FILE))
            std::abort();
        return loaded;
    }();
    return table;
}

// The view from a camera over the pond's south shore.
struct PondCamera {
    D3DXVECTOR3 eye{0, -1500, 400};
    D3DXMATRIX view, projection;
    PondCamera() {
        const D3DXVECTOR3 at(0, 200, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 4.0f / 3.0f, 10.0f, 20000.0f);
    }
};

template <typename AddWave> void AddShowWaves(AddWave add) {
    ControlTable& t = Tuning();
    add(-200, -100, t.Get("WaterAmplitude"), t.Get("WaterWaveSpeed"), t.Get("WaterWaveLen"),
        t.Get("WaterWaveDampingLen"));
    add(400, 300, t.Get("WaterAmplitude2"), t.Get("WaterWaveSpeed2"), t.Get("WaterWaveLen2"),
        t.Get("WaterWaveDampingLen2"));
}

void PondSimulationFrame(benchmark::State& state) {
    WaterGrid water = ShowWater();
    std::vector<BYTE> bytes(water.record.vertexCount * 40u);
    PondSimulation pond;
    pond.Load(water.record.vertices.data(), water.record.vertexCount, WaterGrid::kStride,
              water.record.indices.data(), UINT(water.record.indices.size()), 0);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    AddShowWaves([&](float x, float y, float amplitude, float speed, float length, float damping) {
        pond.AddWave(world, x, y, 0, amplitude, speed, length, 0, 0xFFFFFFFF, damping);
    });

    const PondCamera camera;
    PondView view;
    view.width = 1024;
    view.height = 768;
    view.world = world;
    view.eye = camera.eye;
    D3DXMatrixMultiply(&view.worldViewProjection, &camera.view, &camera.projection);

    DWORD now = 0;
    for (auto _ : state) {
        pond.UpdateWaves(now += 16);
        pond.UpdateSurface();
        pond.UpdateReflection(view, 0.07f, 0.07f);
        pond.UpdateRefraction(0.01f, 0.01f);
        pond.Write(bytes.data(), 40, true, true);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["vertices"] = water.record.vertexCount;
}
BENCHMARK(PondSimulationFrame)->Unit(benchmark::kMicrosecond);

// The whole per-frame update with reflection and refraction on; the
// recording device's call log is cleared each frame so that it does not grow.
void PondUpdateFrame(benchmark::State& state) {
    testsupport::RecordingDevice device;
    const PondCamera camera;
    device.SetTransform(D3DTS_VIEW, &camera.view);
    device.SetTransform(D3DTS_PROJECTION, &camera.projection);
    const D3DVIEWPORT8 viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    device.SetViewport(&viewport);
    DWORD now = 1000;
    host::Clock::SetManual(now);

    const WaterGrid water = ShowWater();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    FakeEffectMap bed;
    D3DMATERIAL8 material{};
    {
        Pond pond(&device, world, material, bed, true, true);
        if (FAILED(pond.Create(water.mesh())))
            std::abort();
        ControlTable& t = Tuning();
        pond.SetTexCoordOffsets(t.Get("WaterTexCoordTransX"), t.Get("WaterTexCoordTransY"),
                                t.Get("WaterTexCoordTransX2"), t.Get("WaterTexCoordTransY2"));
        AddShowWaves(
            [&](float x, float y, float amplitude, float speed, float length, float damping) {
                pond.addWave(x, y, 0, amplitude, speed, length, 0, 0xFFFFFFFF, damping);
            });
        for (auto _ : state) {
            host::Clock::SetManual(now += 16);
            pond.update(camera.eye);
            device.clearCalls();
        }
        state.counters["vertices"] = water.record.vertexCount;
    }
    host::Clock::SetReal();
}
BENCHMARK(PondUpdateFrame)->Unit(benchmark::kMicrosecond);

// Both systems, configured as the show does, each frame updated by 1/60 s and
// their quads built for a camera.
void SplashFrame(benchmark::State& state) {
    crt::srand(1);
    D3DXMATRIX emitter;
    D3DXMatrixIdentity(&emitter);
    ParticleSystem first(nullptr, nullptr, emitter), second(nullptr, nullptr, emitter);
    ConfigureParticleSystem(first, Tuning(), "WP1");
    ConfigureParticleSystem(second, Tuning(), "WP2");
    PreRunParticleSystem(first, 3.0f);
    PreRunParticleSystem(second, 3.0f);
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(0, -2000, 300), at(0, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    for (auto _ : state) {
        first.Update(1.0f / 60.0f);
        second.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(first.BuildQuads(view) + second.BuildQuads(view));
    }
    state.counters["particles"] = double(first.Particles().size() + second.Particles().size());
}
BENCHMARK(SplashFrame)->Unit(benchmark::kMicrosecond);

// The box of reflection coordinates the water shows from the camera, over
// the grid's 21,000 triangles.
void PondVisibleReflectionBounds(benchmark::State& state) {
    WaterGrid water = ShowWater();
    PondSimulation pond;
    pond.Load(water.record.vertices.data(), water.record.vertexCount, WaterGrid::kStride,
              water.record.indices.data(), UINT(water.record.indices.size()), 0);
    const PondCamera camera;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &camera.view, &camera.projection);
    std::vector<ClipVertex> clip;
    for (const WaterVertex& v : pond.Vertices()) {
        const D3DXVECTOR4 position(v.x, v.y, v.z, 1.0f);
        D3DXVECTOR4 p;
        D3DXVec4Transform(&p, &position, &m);
        clip.push_back({p.x, p.y, p.z, p.w, v.tu0, v.tv0});
    }
    std::vector<WORD> indices(water.record.indices.begin(), water.record.indices.end());
    std::vector<unsigned char> flags;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VisibleTexCoordBounds(clip, indices, flags));
    }
}
BENCHMARK(PondVisibleReflectionBounds)->Unit(benchmark::kMicrosecond);

} // namespace
