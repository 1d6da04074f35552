/*
 * Keeps a copy of the pond mesh and animates it with circular waves. Load copies positions,
 * normals and texture coordinates out of a raw vertex buffer, sets each vertex's weight from the
 * depth normaliser and picks two triangle neighbours per vertex. AddWave and UpdateWaves keep
 * m_Waves, m_Farthest and the per-wave rows of m_Distances and m_Dampings aligned by wave index.
 * Each frame UpdateSurface must run before UpdateReflection and UpdateRefraction, which read its
 * normals, and Write copies the results back at the same stride.
 */
#include "Engine/Effects/PondSimulation.h"

#include "Engine/Effects/PondErrors.h"
#include "Engine/Effects/WaveKernel.h"

#include <cmath>
#include <cstring>

namespace {

// Reads through memcpy, so a float can sit at any byte offset the stride gives without an aliasing
// or alignment-dependent cast.
float ReadFloat(const BYTE* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void WriteFloat(BYTE* p, float value) {
    std::memcpy(p, &value, sizeof value);
}

// Unit vector along v, or zero for a zero vector.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated test so a NaN length also yields the zero vector.
    if (!(length > 0.0f))
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / length;
    return D3DXVECTOR3(v.x * inverse, v.y * inverse, v.z * inverse);
}

// v clamped to [0, 1]; a value that is not a number (a vertex in the eye's
// plane projects to infinity) becomes 0.
float Clamp01(float v) {
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

} // namespace

void PondSimulation::Load(const BYTE* vertices, UINT count, UINT stride, const WORD* indices,
                          UINT indexCount, DWORD nowMs) {
    // Waves are cleared along with the vertices because their distance rows are sized to the old
    // vertex count.
    m_Vertices.assign(count, WaterVertex{});
    m_Waves.clear();
    m_Distances.clear();
    m_Dampings.clear();
    m_Farthest.clear();
    m_LastUpdate = nowMs;

    // Starting at 0 makes the depth the size of the most negative z: with z values -2, -0.5 and 0
    // the depth is 2, and a mesh with no z below 0 falls back to 1.
    float lowest = 0.0f;
    for (UINT i = 0; i < count; ++i)
        lowest = std::fmin(lowest, ReadFloat(vertices + i * stride + 8));
    m_Depth = std::fabs(lowest);
    if (m_Depth == 0.0f)
        m_Depth = 1.0f;

    for (UINT i = 0; i < count; ++i) {
        const BYTE* p = vertices + i * stride;
        WaterVertex& v = m_Vertices[i];
        v.x = ReadFloat(p);
        v.y = ReadFloat(p + 4);
        v.z = ReadFloat(p + 8);
        v.nx = ReadFloat(p + kNormalOffset);
        v.ny = ReadFloat(p + kNormalOffset + 4);
        v.nz = ReadFloat(p + kNormalOffset + 8);
        v.tu0 = v.tu1 = v.tu2 = ReadFloat(p + kTexOffset);
        v.tv0 = v.tv1 = v.tv2 = ReadFloat(p + kTexOffset + 4);
        // The weight comes from the loaded z and is kept; UpdateSurface later overwrites z but
        // never the weight.
        v.weight = WeightAt(v.z);
    }

    // The first triangle corner that names each vertex gives its neighbours.
    const UINT corners = indexCount - indexCount % 3;
    // Only whole triangles are read; one or two trailing indices are ignored.
    for (UINT k = 0; k < corners; ++k) {
        const UINT i = indices[k];
        if (i >= count || m_Vertices[i].hasNeighbours)
            continue;
        WaterVertex& v = m_Vertices[i];
        // For triangle (i0, i1, i2), neighbour A is the corner before this one in winding order
        // and B the corner after it, so every vertex's cross product below has the same
        // handedness.
        switch (k % 3) {
        case 0:
            v.neighbourA = indices[k + 2], v.neighbourB = indices[k + 1];
            break;
        case 1:
            v.neighbourA = indices[k - 1], v.neighbourB = indices[k + 1];
            break;
        default:
            v.neighbourA = indices[k - 1], v.neighbourB = indices[k - 2];
            break;
        }
        // A triangle naming an out-of-range neighbour leaves the flag false, so a later triangle
        // using this vertex may still supply its neighbours.
        v.hasNeighbours = v.neighbourA < count && v.neighbourB < count;
    }
    // One log entry per unused vertex on every Load.
    for (const WaterVertex& v : m_Vertices)
        if (!v.hasNeighbours)
            LogPondError(PondErrorLine::kUnusedVertex);
}

void PondSimulation::AddWave(const D3DXMATRIX& world, float x, float y, BYTE front, float amplitude,
                             float speed, float waveLength, float pulseLength, DWORD lifetimeMs,
                             float dampingLength) {
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &world);
    // The world point is taken at z = 0, and only its local x and y become the centre.
    const D3DXVECTOR3 point(x, y, 0.0f);
    D3DXVECTOR3 local;
    D3DXVec3TransformCoord(&local, &point, &inverse);

    WaveSource wave;
    wave.centreX = local.x;
    wave.centreY = local.y;
    wave.front = front;
    wave.SetShape(amplitude, speed, waveLength, pulseLength, lifetimeMs, dampingLength);
    m_Waves.push_back(wave);

    // Distances are planar, from loaded x and y, which no update changes; the new row is appended
    // after earlier waves' rows, so wave j's row starts at j * vertex count.
    for (const WaterVertex& v : m_Vertices) {
        const float dx = wave.centreX - v.x, dy = wave.centreY - v.y;
        const float r = std::sqrt(dx * dx + dy * dy);
        m_Distances.push_back(r);
        m_Dampings.push_back(wave.DampingAt(r));
    }
    const size_t count = m_Vertices.size();
    m_Farthest.push_back(FarthestDistance(m_Distances.data() + (m_Waves.size() - 1) * count, count));
}

void PondSimulation::SetWave(UINT index, float amplitude, float speed, float waveLength,
                             float pulseLength, DWORD lifetimeMs, float dampingLength) {
    if (index >= m_Waves.size())
        return;
    // m_Farthest also stays, since it depends only on the centre and the vertices.
    m_Waves[index].SetShape(amplitude, speed, waveLength, pulseLength, lifetimeMs, dampingLength);
}

void PondSimulation::UpdateWaves(DWORD nowMs) {
    if (m_Waves.empty())
        return;
    // Unsigned subtraction survives a tick counter rollover: last 0xFFFFFFF0 and now 0x10 give dt
    // 0x20.
    const DWORD dt = nowMs - m_LastUpdate;
    // Walking backwards lets erasing entry j leave the indices still to be visited unchanged.
    for (size_t j = m_Waves.size(); j-- > 0;) {
        WaveSource& wave = m_Waves[j];
        wave.elapsed += dt;
        // A wave with lifetime 1000 survives while elapsed is at most 1000 and is dropped once it
        // reaches 1001.
        if (wave.lifetime >= wave.elapsed)
            continue;
        m_Waves.erase(m_Waves.begin() + static_cast<std::ptrdiff_t>(j));
        m_Farthest.erase(m_Farthest.begin() + static_cast<std::ptrdiff_t>(j));
        const auto first = static_cast<std::ptrdiff_t>(j * m_Vertices.size());
        const auto last = first + static_cast<std::ptrdiff_t>(m_Vertices.size());
        m_Distances.erase(m_Distances.begin() + first, m_Distances.begin() + last);
        m_Dampings.erase(m_Dampings.begin() + first, m_Dampings.begin() + last);
    }
    m_LastUpdate = nowMs;
}

void PondSimulation::UpdateSurface() {
    if (m_Waves.empty())
        return;
    // The sums wave by wave over all vertices, each wave's terms added in
    // wave order as a per-vertex sum would.
    const size_t count = m_Vertices.size();
    // Heights restart at zero every frame; AccumulateWave gets wave j's distance and damping rows
    // and its farthest distance.
    m_Heights.assign(count, 0.0f);
    for (size_t j = 0; j < m_Waves.size(); ++j)
        AccumulateWave(m_Waves[j], m_Distances.data() + j * count, m_Dampings.data() + j * count,
                       m_Heights.data(), count, m_Farthest[j]);
    // In index order, so lower-numbered neighbours already carry this frame's
    // height when a normal is taken.
    for (size_t i = 0; i < count; ++i) {
        WaterVertex& v = m_Vertices[i];
        // The sum replaces the loaded height rather than adding to it: a weight of -0.5 and a sum
        // of 0.2 give z = -0.1.
        v.z = m_Heights[i] * v.weight;
        // A vertex without neighbours keeps whatever normal it last had.
        if (!v.hasNeighbours)
            continue;
        const WaterVertex& a = m_Vertices[v.neighbourA];
        const WaterVertex& b = m_Vertices[v.neighbourB];
        const D3DXVECTOR3 toA(a.x - v.x, a.y - v.y, a.z - v.z);
        const D3DXVECTOR3 toB(b.x - v.x, b.y - v.y, b.z - v.z);
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &toA, &toB);
        // A degenerate triangle gives a zero cross product and hence a zero normal.
        n = Unit(n);
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
}

void PondSimulation::UpdateReflection(const PondView& view, float scaleX, float scaleY) {
    // Halving happens in integers, so a width of 801 gives halfW 400.
    const float halfW = static_cast<float>(view.width / 2);
    const float halfH = static_cast<float>(view.height / 2);
    const float inverseW = 1.0f / static_cast<float>(view.width);
    const float inverseH = 1.0f / static_cast<float>(view.height);
    const D3DXMATRIX& m = view.worldViewProjection;
    const D3DXMATRIX& w = view.world;
    const D3DXVECTOR3 eye = view.eye;
    for (WaterVertex& v : m_Vertices) {
        // Row-vector transform: the fourth column gives w, which divides x and y into device
        // coordinates.
        const float inverseW4 = 1.0f / (v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44);
        const float xn = (v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41) * inverseW4;
        const float yn = (v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42) * inverseW4;
        const float px = halfW * (xn + 1.0f);
        // Screen y runs downwards: yn = 1 gives py = 0, the top row.
        const float py = halfH * (1.0f - yn);

        // The normal turned towards the eye, normalize((V . n) n), is the unit
        // normal times the sign of V . n: V need not be normalised, and a
        // zero normal or an eye in the surface's plane gives zero.
        const float toEyeX = eye.x - (v.x * w._11 + v.y * w._21 + v.z * w._31 + w._41);
        const float toEyeY = eye.y - (v.x * w._12 + v.y * w._22 + v.z * w._32 + w._42);
        const float toEyeZ = eye.z - (v.x * w._13 + v.y * w._23 + v.z * w._33 + w._43);
        const float facing = toEyeX * v.nx + toEyeY * v.ny + toEyeZ * v.nz;
        const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
        float turn = 0.0f;
        if (length > 0.0f && facing != 0.0f && !std::isnan(facing))
            turn = (facing > 0.0f ? 1.0f : -1.0f) / length;

        v.tu2 = Clamp01(px * inverseW + v.nx * turn * scaleX);
        // With yn = 1, py = 0 and tv2 starts from 1 before the normal's shift.
        v.tv2 = Clamp01(1.0f - py * inverseH + v.ny * turn * scaleY);
    }
}

void PondSimulation::UpdateRefraction(float scaleX, float scaleY) {
    for (WaterVertex& v : m_Vertices) {
        // Offsets start from the loaded coordinates each frame, so they never accumulate.
        v.tu1 = v.tu0 - v.nx * scaleX;
        v.tv1 = v.tv0 - v.ny * scaleY;
    }
}

void PondSimulation::Write(BYTE* vertices, UINT stride, bool reflection, bool refraction) const {
    const bool waves = !m_Waves.empty();
    const bool twoSets = reflection && refraction;
    for (size_t i = 0; i < m_Vertices.size(); ++i) {
        const WaterVertex& v = m_Vertices[i];
        BYTE* p = vertices + i * stride;
        // With both sets, z is written even without waves and then holds the loaded height.
        if (waves || twoSets)
            WriteFloat(p + 8, v.z);
        if (waves) {
            WriteFloat(p + kNormalOffset, v.nx);
            WriteFloat(p + kNormalOffset + 4, v.ny);
            WriteFloat(p + kNormalOffset + 8, v.nz);
        }
        if (twoSets) {
            // Both sets use four floats from kTexOffset, so the loaded tu0, tv0 are overwritten by
            // the refraction pair.
            WriteFloat(p + kTexOffset, v.tu1);
            WriteFloat(p + kTexOffset + 4, v.tv1);
            WriteFloat(p + kTexOffset + 8, v.tu2);
            WriteFloat(p + kTexOffset + 12, v.tv2);
        } else if (reflection) {
            WriteFloat(p + kTexOffset, v.tu2);
            WriteFloat(p + kTexOffset + 4, v.tv2);
        } else if (refraction) {
            WriteFloat(p + kTexOffset, v.tu1);
            WriteFloat(p + kTexOffset + 4, v.tv1);
        }
    }
}

float PondSimulation::HeightAt(float x, float y, float z) const {
    // Distance and damping are recomputed here rather than read from stored rows, so any point can
    // be queried.
    float h = 0.0f;
    for (const WaveSource& wave : m_Waves) {
        const float dx = wave.centreX - x, dy = wave.centreY - y;
        const float r = std::sqrt(dx * dx + dy * dy);
        h += wave.Displacement(r, wave.DampingAt(r));
    }
    return h * WeightAt(z);
}

float PondSimulation::WeightAt(float z) const {
    // Any other height scales linearly: with depth 2, z = -1 weighs -0.5 and z = 0 weighs 0.
    if (z == 0.0f && m_Depth == 1.0f)
        return 1.0f;
    return z / m_Depth;
}
