// The pond's water surface without a device: its copy of the water mesh's
// vertices, the wave list, the heights and normals they give every frame, and
// the reflection and refraction texture coordinates derived from the view.
// Pond feeds it from the pond's vertex buffer and writes its results back.
#pragma once

#include <windows.h>
#include <d3dx8math.h>

#include "Engine/Effects/WaveSource.h"

#include <vector>

struct WaterVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    float tu0 = 0.0f, tv0 = 0.0f; // as loaded
    float tu1 = 0.0f, tv1 = 0.0f; // refraction
    float tu2 = 0.0f, tv2 = 0.0f; // reflection
    UINT neighbourA = 0, neighbourB = 0;
    bool hasNeighbours = false;   // false for a vertex no triangle uses
    float weight = 0.0f;          // loaded z / depth normaliser
};

// The view a frame's reflection coordinates are taken from.
struct PondView {
    UINT width = 0, height = 0; // viewport size in pixels
    D3DXMATRIX world;           // the water node's world matrix
    D3DXMATRIX worldViewProjection;
    D3DXVECTOR3 eye; // camera position in world space
};

class PondSimulation {
public:
    // Offsets of the fields in a pond vertex: x y z nx ny nz tu0 tv0 [tu1 tv1].
    static constexpr UINT kNormalOffset = 12;
    static constexpr UINT kTexOffset = 24;

    PondSimulation() = default;

    // Reads positions and texture coordinates from count vertices of stride
    // bytes and finds each vertex's neighbours in the 16-bit triangle list.
    // Vertices no triangle uses are logged once each and keep their normal.
    // nowMs starts the wave clock.
    void Load(const BYTE* vertices, UINT count, UINT stride, const WORD* indices, UINT indexCount,
              DWORD nowMs);

    // Adds a wave centred at world point (x, y), carried into local space
    // through the inverse of world.
    void AddWave(const D3DXMATRIX& world, float x, float y, BYTE front, float amplitude,
                 float speed, float waveLength, float pulseLength, DWORD lifetimeMs,
                 float dampingLength);
    // New shape for wave index; the vertices' stored distances and damping
    // factors stay.  An index past the list is ignored.
    void SetWave(UINT index, float amplitude, float speed, float waveLength, float pulseLength,
                 DWORD lifetimeMs, float dampingLength);

    // Advances every wave's clock to nowMs and drops expired waves together
    // with their per-vertex entries.  Does nothing while the list is empty.
    void UpdateWaves(DWORD nowMs);
    // Heights and normals from the current waves (only while waves exist).
    void UpdateSurface();
    // Reflection coordinates from each vertex's screen position shifted along
    // its eye-facing normal, clamped to [0, 1].
    void UpdateReflection(const PondView& view, float scaleX, float scaleY);
    // Refraction coordinates: the loaded ones shifted against the normal.
    void UpdateRefraction(float scaleX, float scaleY);

    // Writes this frame's results into vertices laid out as the pond buffer:
    // with two sets z, both coordinate sets and (with waves) the normal;
    // with one set, with waves z and the normal, and the reflection (else the
    // refraction) coordinates when either is on.
    void Write(BYTE* vertices, UINT stride, bool reflection, bool refraction) const;

    // The wave height at a local point, weighted like a vertex loaded at z
    // (so a point at z = 0 of a flat pond moves with the waves).
    float HeightAt(float x, float y, float z) const;
    // The weight of a vertex loaded at height z: z over the depth normaliser,
    // except that a flat pond (normaliser 1) gives height 0 the full weight.
    float WeightAt(float z) const;

    float DepthNormaliser() const { return m_Depth; }
    const std::vector<WaterVertex>& Vertices() const { return m_Vertices; }
    const std::vector<WaveSource>& Waves() const { return m_Waves; }
    // Vertex i's distance from wave j's centre and its damping factor for
    // that wave, as taken when the wave was added.
    float Distance(size_t vertex, size_t wave) const {
        return m_Distances[wave * m_Vertices.size() + vertex];
    }
    float Damping(size_t vertex, size_t wave) const {
        return m_Dampings[wave * m_Vertices.size() + vertex];
    }

private:
    std::vector<WaterVertex> m_Vertices;
    std::vector<WaveSource> m_Waves;
    // One row of vertex-count entries per wave, in wave order, so a wave's
    // pass over the vertices reads contiguous memory.
    std::vector<float> m_Distances;
    std::vector<float> m_Dampings;
    std::vector<float> m_Farthest; // per wave, the largest of its distances
    std::vector<float> m_Heights; // this frame's wave sums, per vertex
    DWORD m_LastUpdate = 0;
    float m_Depth = 1.0f;
};
