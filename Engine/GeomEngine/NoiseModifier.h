// Sways the vertices of one geometry object: each frame every vertex position
// is its rest position plus a gradient-noise displacement sampled at the
// scaled rest position and a time coordinate that advances with the clock.
// Each vertex has its own random phase; with the distance factor, vertices
// near the object's origin stay almost still while the far ends move fully.
//
// The modifier reaches vertex data only through NoiseTarget, which the scene
// graph implements over an object's current meshes and their vertex buffer.
#pragma once

#include <d3d8types.h>

#include <cstddef>
#include <vector>

class NoiseTarget {
public:
    virtual ~NoiseTarget() = default;

    virtual size_t MeshCount() const = 0;
    // Locks the vertices of mesh i; null when the lock fails (the mesh is then
    // left alone this time).  Position x, y, z are the first three floats of
    // each vertex, vertices are stride bytes apart.
    virtual BYTE* LockVertices(size_t mesh, UINT& vertexCount, UINT& stride) = 0;
    virtual void UnlockVertices(size_t mesh) = 0;
};

class NoiseModifier {
public:
    struct Settings {
        float scale = 0.0f;      // applied to rest coordinates before sampling
        float frequency = 0.0f;  // applied to the clock
        float seed = 0.0f;       // range of the per-vertex phase
        float amplitude[3] = {}; // displacement along x, y, z
        bool useDistanceFactor = false;
    };

    // Stores the settings.  A change of seed or of the distance switch makes
    // the next Apply draw new phases and weights; rest positions are kept.
    void Configure(const Settings& settings);
    const Settings& GetSettings() const { return m_settings; }
    // The length of the amplitude vector: no vertex moves farther than twice
    // this from its rest position.
    float AmplitudeLength() const { return m_amplitudeLength; }

    // Moves every vertex of the target's meshes to its displaced position at
    // clock seconds.  Initialises first when needed: rest positions are read
    // from a mesh the first time it is seen, phases are drawn from the
    // runtime's generator.
    void Apply(NoiseTarget& target, float clock);
    // The initialisation Apply would do first, alone: it draws the phases,
    // so doing it at a fixed point keeps the generator's sequence whenever
    // the displacement itself happens.
    void Prepare(NoiseTarget& target);

    bool IsInitialised() const { return m_initialised; }

    struct VertexRecord {
        float x, y, z;
        float phase;
        float distance;
        float weight;
    };
    const std::vector<VertexRecord>& Records(size_t mesh) const { return m_records.at(mesh); }

private:
    void Initialise(NoiseTarget& target);
    void Displace(const std::vector<VertexRecord>& records, float time, BYTE* vertices,
                  UINT vertexCount, UINT stride) const;

    Settings m_settings;
    float m_amplitudeLength = 0.0f;
    bool m_initialised = false;
    std::vector<std::vector<D3DVECTOR>> m_restPositions;
    std::vector<std::vector<VertexRecord>> m_records;
};
