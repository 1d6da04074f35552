/*
 * Displaces the vertex positions of a NoiseTarget's meshes by gradient noise. Configure stores the
 * settings and marks the modifier for reinitialisation when the phase-related inputs change.
 * Prepare or Apply then initialises once, capturing rest positions and drawing per-vertex phases
 * and weights. Apply locks each mesh, writes rest position plus noise into it and unlocks it.
 */
#include "Engine/GeomEngine/NoiseModifier.h"

#include "Engine/GeomEngine/PerlinNoise.h"

#include <crt.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

void NoiseModifier::Configure(const Settings& settings) {
    // Phases are scaled by the seed and weights exist only with the distance factor, so either
    // change discards the records; other settings take effect at once.
    if (settings.seed != m_settings.seed ||
        settings.useDistanceFactor != m_settings.useDistanceFactor) {
        m_initialised = false;
    }
    m_settings = settings;
    const float* a = settings.amplitude;
    m_amplitudeLength = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

void NoiseModifier::Initialise(NoiseTarget& target) {
    const size_t meshCount = target.MeshCount();
    // Rest positions only grow and are not cleared, so a reinitialisation keeps the ones already
    // read while the records start over.
    m_restPositions.resize(std::max(m_restPositions.size(), meshCount));
    m_records.assign(meshCount, {});
    // With rand() giving 16384 and a seed of 2, the phase is 16384 * 2 / 32767, about 1.0.
    const float k = 1.0f / 32767.0f;

    for (size_t i = 0; i < meshCount; ++i) {
        std::vector<D3DVECTOR>& rest = m_restPositions[i];
        if (rest.empty()) {
            UINT count = 0;
            UINT stride = 0;
            if (const BYTE* vertices = target.LockVertices(i, count, stride)) {
                // Vertices too narrow to hold a position leave the rest list empty, so the mesh
                // gets no records and is not displaced.
                if (stride >= sizeof(D3DVECTOR)) {
                    rest.resize(count);
                    for (UINT v = 0; v < count; ++v) {
                        std::memcpy(&rest[v], vertices + static_cast<size_t>(v) * stride,
                                    sizeof(D3DVECTOR));
                    }
                }
                target.UnlockVertices(i);
            }
        }

        std::vector<VertexRecord>& records = m_records[i];
        records.reserve(rest.size());
        float largest = -FLT_MAX;
        for (const D3DVECTOR& p : rest) {
            VertexRecord record{p.x, p.y, p.z, 0.0f, 0.0f, 0.0f};
            record.phase = static_cast<float>(crt::rand()) * m_settings.seed * k;
            if (m_settings.useDistanceFactor) {
                record.distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
                largest = std::max(largest, record.distance);
            }
            records.push_back(record);
        }
        if (m_settings.useDistanceFactor) {
            for (VertexRecord& record : records) {
                // A mesh whose vertices all sit at the origin has nothing to sway.
                const float ratio = largest > 0.0f ? record.distance / largest : 0.0f;
                // Squaring the ratio damps the inner vertices: one at half the largest distance
                // gets weight 0.25.
                record.weight = ratio * ratio;
            }
        }
    }
    m_initialised = true;
}

void NoiseModifier::Displace(const std::vector<VertexRecord>& records, float time, BYTE* vertices,
                             UINT vertexCount, UINT stride) const {
    const Settings& s = m_settings;
    // Records or vertices beyond the shorter count are left alone.
    const size_t count = std::min<size_t>(records.size(), vertexCount);
    for (size_t j = 0; j < count; ++j) {
        const VertexRecord& r = records[j];
        // The three samples share their coordinates pairwise and the time:
        // each is located once.  One that is not finite makes its noise 0.
        NoiseCell x, y, z, t;
        const bool finiteX = LocateNoiseCell(r.x * s.scale, x);
        const bool finiteY = LocateNoiseCell(r.y * s.scale, y);
        const bool finiteZ = LocateNoiseCell(r.z * s.scale, z);
        const bool finiteT = LocateNoiseCell(time + r.phase, t);
        // The x offset samples noise at y, z and time, the y offset at x, z and time, the z offset
        // at x, y and time.
        const float nx = finiteT && finiteY && finiteZ ? NoiseAt(y, z, t) : 0.0f;
        const float ny = finiteT && finiteX && finiteZ ? NoiseAt(x, z, t) : 0.0f;
        const float nz = finiteT && finiteX && finiteY ? NoiseAt(x, y, t) : 0.0f;
        float dx = s.amplitude[0] * nx;
        float dy = s.amplitude[1] * ny;
        float dz = s.amplitude[2] * nz;
        if (s.useDistanceFactor) {
            dx *= r.weight;
            dy *= r.weight;
            dz *= r.weight;
        }
        const float position[3] = {r.x + dx, r.y + dy, r.z + dz};
        // Only the first 12 bytes of each vertex are written, so other attributes keep their
        // values.
        std::memcpy(vertices + j * stride, position, sizeof position);
    }
}

void NoiseModifier::Prepare(NoiseTarget& target) {
    if (!m_initialised) {
        Initialise(target);
        // Building the noise tables reseeds the generator.  They are built
        // here, after the first modifier's phases as when every displacement
        // followed its preparation, so that the later modifiers' phases do
        // not depend on which objects are drawn first.
        GetNoiseTables();
    }
}

void NoiseModifier::Apply(NoiseTarget& target, float clock) {
    Prepare(target);
    const float time = clock * m_settings.frequency;
    // Meshes beyond those seen at initialisation have no records and are skipped.
    const size_t meshCount = std::min(target.MeshCount(), m_records.size());
    for (size_t i = 0; i < meshCount; ++i) {
        UINT count = 0;
        UINT stride = 0;
        BYTE* vertices = target.LockVertices(i, count, stride);
        if (!vertices) {
            continue;
        }
        if (stride >= sizeof(D3DVECTOR)) {
            Displace(m_records[i], time, vertices, count, stride);
        }
        target.UnlockVertices(i);
    }
}
