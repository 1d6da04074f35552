// One frame of sway for a plant-sized set of meshes: every vertex displaced
// from its rest position by three noise samples.
#include "Engine/GeomEngine/NoiseModifier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Meshes of 32-byte vertices held in memory, as a locked vertex buffer is.
class MemoryMeshes : public NoiseTarget {
public:
    MemoryMeshes(size_t meshes, size_t vertices) : m_meshes(meshes) {
        for (size_t m = 0; m < meshes; ++m) {
            m_meshes[m].resize(vertices * 8);
            for (size_t v = 0; v < vertices; ++v) {
                float* p = &m_meshes[m][v * 8];
                p[0] = 40.0f * std::sin(0.37f * float(v + m));
                p[1] = 25.0f * std::cos(0.11f * float(v));
                p[2] = 0.5f * float(v % 97);
            }
        }
    }
    size_t MeshCount() const override { return m_meshes.size(); }
    BYTE* LockVertices(size_t mesh, UINT& count, UINT& stride) override {
        count = UINT(m_meshes[mesh].size() / 8);
        stride = 32;
        return reinterpret_cast<BYTE*>(m_meshes[mesh].data());
    }
    void UnlockVertices(size_t) override {}

private:
    std::vector<std::vector<float>> m_meshes;
};

void SwayFrame(benchmark::State& state) {
    MemoryMeshes target(4, 1500);
    NoiseModifier modifier;
    NoiseModifier::Settings settings;
    settings.scale = 0.02f;
    settings.frequency = 0.8f;
    settings.seed = 3.0f;
    settings.amplitude[0] = 2.0f;
    settings.amplitude[1] = 2.0f;
    settings.amplitude[2] = 1.0f;
    settings.useDistanceFactor = true;
    modifier.Configure(settings);
    float clock = 0.0f;
    for (auto _ : state) {
        modifier.Apply(target, clock += 0.04f);
    }
    state.counters["vertices"] = 6000;
}
BENCHMARK(SwayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
