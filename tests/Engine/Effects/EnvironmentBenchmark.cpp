// Per-frame cost of the pond simulation on a grid like the show's water plane
// and of the two splash systems' update and quad preparation.
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/ParticleSystemSetup.h"
#include "Engine/Effects/PondSimulation.h"

#include "storage/ControlTable.h"

#include <benchmark/benchmark.h>
#include <crt.h>

#include <cstring>
#include <vector>

namespace {

constexpr UINT kColumns = 65, kRows = 53, kStride = 40;

// A flat 2000 x 1600 grid with both texture sets, and its triangle list.
void MakeWater(std::vector<BYTE>& bytes, std::vector<WORD>& indices) {
    bytes.assign(kColumns * kRows * kStride, 0);
    for (UINT r = 0; r < kRows; ++r)
        for (UINT c = 0; c < kColumns; ++c) {
            const float v[8] = {2000.0f * c / (kColumns - 1), 1600.0f * r / (kRows - 1), 0, 0, 0, 1,
                                float(c) / (kColumns - 1),    float(r) / (kRows - 1)};
            std::memcpy(&bytes[(r * kColumns + c) * kStride], v, sizeof v);
        }
    for (UINT r = 0; r + 1 < kRows; ++r)
        for (UINT c = 0; c + 1 < kColumns; ++c) {
            const WORD i = WORD(r * kColumns + c);
            const WORD quad[6] = {i,           WORD(i + kColumns), WORD(i + 1),
                                  WORD(i + 1), WORD(i + kColumns), WORD(i + kColumns + 1)};
            indices.insert(indices.end(), quad, quad + 6);
        }
}

void PondFrame(benchmark::State& state) {
    std::vector<BYTE> bytes;
    std::vector<WORD> indices;
    MakeWater(bytes, indices);
    PondSimulation pond;
    pond.Load(bytes.data(), kColumns * kRows, kStride, indices.data(), UINT(indices.size()), 0);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    pond.AddWave(world, 600, 500, 0, 2.5f, 105.12986f, 62.300056f, 0, 0xFFFFFFFF, 5000);
    pond.AddWave(world, 1500, 1100, 0, 2.1f, 83, 75, 0, 0xFFFFFFFF, 7000);

    PondView view;
    view.width = 1024;
    view.height = 768;
    view.world = world;
    view.eye = D3DXVECTOR3(1000, -900, 400);
    const D3DXVECTOR3 at(1000, 800, 0), up(0, 0, 1);
    D3DXMATRIX lookAt, projection;
    D3DXMatrixLookAtLH(&lookAt, &view.eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 4.0f / 3.0f, 10.0f, 20000.0f);
    D3DXMatrixMultiply(&view.worldViewProjection, &lookAt, &projection);

    DWORD now = 0;
    for (auto _ : state) {
        pond.UpdateWaves(now += 16);
        pond.UpdateSurface();
        pond.UpdateReflection(view, 0.07f, 0.07f);
        pond.UpdateRefraction(0.01f, 0.01f);
        pond.Write(bytes.data(), kStride, true, true);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["vertices"] = kColumns * kRows;
}
BENCHMARK(PondFrame);

const char kTuning[] =
    "WP1StartVelZ 39\nWP1StartVelY 0\nWP1StartVelX 32\nWP1GravityZ -145\nWP1GravityY 0\n"
    "WP1GravityX 7\nWP1ReduceinTime 1\nWP1HideTime 2\nWP1BirthTime 2.5\nWP1LiveTime 3.899999\n"
    "WP1ParticlesPerSecond 29\nWP1ParticleSize 300\nWP1NoiseParticlesPerSecond 6\n"
    "WP1NoiseParticleSize 10\nWP1NoiseStartPosZ 5\nWP1NoiseStartPosY 75\nWP1NoiseStartPosX 5\n"
    "WP1NoiseStartVelZ 5\nWP1NoiseStartVelY 5\nWP1NoiseStartVelX 5\nWP1FloorNormalZ -0.4\n"
    "WP1FloorNormalY 0\nWP1FloorNormalX 1\nWP1FloorZ -171\nWP1ColorB 0.27\nWP1ColorG 0.27\n"
    "WP1ColorR 0.41\n"
    "WP2BirthTime 0.7\nWP2ColorB 0.25\nWP2ColorG 0.25\nWP2ColorR 0.29\nWP2FloorNormalX 1\n"
    "WP2FloorNormalY 0\nWP2FloorNormalZ -0.4\nWP2FloorZ -183\nWP2GravityX -43\nWP2GravityY 0\n"
    "WP2GravityZ -177\nWP2HideTime 2.1\nWP2LiveTime 4.9\nWP2NoiseParticleSize 7\n"
    "WP2NoiseParticlesPerSecond 5\nWP2NoiseStartPosX 15\nWP2NoiseStartPosY 25\n"
    "WP2NoiseStartPosZ 15\nWP2NoiseStartVelX 5\nWP2NoiseStartVelY 5\nWP2NoiseStartVelZ 7\n"
    "WP2ParticleSize 169\nWP2ParticlesPerSecond 21\nWP2ReduceinTime 1\nWP2StartVelX 107\n"
    "WP2StartVelY 0\nWP2StartVelZ 93\n";

// Both systems, configured as the show does, each frame updated by 1/60 s and
// their quads built for a camera.
void SplashFrame(benchmark::State& state) {
    crt::srand(1);
    ControlTable table;
    table.LoadText(kTuning);
    D3DXMATRIX emitter;
    D3DXMatrixIdentity(&emitter);
    ParticleSystem first(nullptr, nullptr, emitter), second(nullptr, nullptr, emitter);
    ConfigureParticleSystem(first, table, "WP1");
    ConfigureParticleSystem(second, table, "WP2");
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
BENCHMARK(SplashFrame);

} // namespace
