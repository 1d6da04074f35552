#include "Engine/Effects/PondSimulation.h"

#include "tests/Engine/Effects/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr UINT kStride = 32;
constexpr double kTwoPi = 6.2831855;

struct Grid {
    std::vector<BYTE> bytes;
    std::vector<WORD> indices;
    UINT count = 0;
};

// A columns x rows grid of spacing units in x and y, z from height(x, y),
// texture coordinates spanning [0, 1], two triangles per cell.
Grid MakeGrid(UINT columns, UINT rows, float spacing,
              const std::function<float(float, float)>& height) {
    Grid grid;
    grid.count = columns * rows;
    grid.bytes.assign(grid.count * kStride, 0);
    for (UINT r = 0; r < rows; ++r)
        for (UINT c = 0; c < columns; ++c) {
            const float x = c * spacing, y = r * spacing;
            const float v[8] = {
                x, y, height(x, y), 0, 0, 1, float(c) / (columns - 1), float(r) / (rows - 1)};
            std::memcpy(&grid.bytes[(r * columns + c) * kStride], v, sizeof v);
        }
    for (UINT r = 0; r + 1 < rows; ++r)
        for (UINT c = 0; c + 1 < columns; ++c) {
            const WORD i = WORD(r * columns + c);
            const WORD quad[6] = {i,           WORD(i + columns), WORD(i + 1),
                                  WORD(i + 1), WORD(i + columns), WORD(i + columns + 1)};
            grid.indices.insert(grid.indices.end(), quad, quad + 6);
        }
    return grid;
}

PondSimulation Load(const Grid& grid, DWORD now = 0) {
    PondSimulation pond;
    pond.Load(grid.bytes.data(), grid.count, kStride, grid.indices.data(),
              UINT(grid.indices.size()), now);
    return pond;
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The hand formula for one wave: d A sin(w t - k r) with w = k speed / 1000.
double Expected(double amplitude, double speed, double waveLength, double damping, double r,
                double t) {
    const double k = kTwoPi / waveLength, w = k * speed * 0.001;
    const double d = r < damping ? 1.0 - r / damping : 0.0;
    return d * amplitude * std::sin(w * t - k * r);
}

} // namespace

TEST(PondWeights, FlatGridHasWeightOneAndSlopedGridIsNormalisedByItsLowestPoint) {
    const PondSimulation flat = Load(MakeGrid(3, 3, 10.0f, [](float, float) { return 0.0f; }));
    EXPECT_FLOAT_EQ(flat.DepthNormaliser(), 1.0f);
    for (const WaterVertex& v : flat.Vertices())
        EXPECT_FLOAT_EQ(v.weight, 1.0f);

    // z runs 0, -1, -2 along x.
    const PondSimulation sloped =
        Load(MakeGrid(3, 2, 10.0f, [](float x, float) { return -x / 10.0f; }));
    EXPECT_FLOAT_EQ(sloped.DepthNormaliser(), 2.0f);
    EXPECT_FLOAT_EQ(sloped.Vertices()[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(sloped.Vertices()[1].weight, -0.5f);
    EXPECT_FLOAT_EQ(sloped.Vertices()[2].weight, -1.0f);
}

TEST(PondWeights, NeighboursComeFromTheFirstTriangleNamingTheVertex) {
    // Triangles (0, 2, 1) and (1, 2, 3) of a 2 x 2 grid.
    const PondSimulation pond = Load(MakeGrid(2, 2, 1.0f, [](float, float) { return 0.0f; }));
    const auto& v = pond.Vertices();
    EXPECT_EQ(v[0].neighbourA, 1u); // corner 0: A = index[k+2], B = index[k+1]
    EXPECT_EQ(v[0].neighbourB, 2u);
    EXPECT_EQ(v[2].neighbourA, 0u); // corner 1: A = index[k-1], B = index[k+1]
    EXPECT_EQ(v[2].neighbourB, 1u);
    EXPECT_EQ(v[1].neighbourA, 2u); // corner 2: A = index[k-1], B = index[k-2]
    EXPECT_EQ(v[1].neighbourB, 0u);
    EXPECT_EQ(v[3].neighbourA, 2u);
    EXPECT_EQ(v[3].neighbourB, 1u);
}

TEST(PondWeights, UnusedVertexIsLoggedAndKeepsItsNormal) {
    Grid grid = MakeGrid(2, 2, 1.0f, [](float, float) { return 0.0f; });
    grid.indices.resize(3); // only triangle (0, 2, 1): vertex 3 is unused
    LogCapture log;
    PondSimulation pond = Load(grid);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Error in .\\Engine\\Effects\\Pond, line 212\n");

    pond.AddWave(Identity(), 0.3f, 0.7f, 0, 1.0f, 100.0f, 7.0f, 0.0f, 0xFFFFFFFF, 100.0f);
    pond.UpdateWaves(400);
    pond.UpdateSurface();
    EXPECT_FLOAT_EQ(pond.Vertices()[3].nz, 1.0f);
    EXPECT_NEAR(
        std::hypot(pond.Vertices()[0].nx, std::hypot(pond.Vertices()[0].ny, pond.Vertices()[0].nz)),
        1.0, 1e-5);
}

TEST(PondWaves, HeightsMatchTheHandSumWithDampingFrontAndPulse) {
    // One row of vertices at x = 0, 10, ..., 100; waves centred at the origin.
    PondSimulation pond = Load(MakeGrid(11, 2, 10.0f, [](float, float) { return 0.0f; }), 1000);
    pond.AddWave(Identity(), 0.0f, 0.0f, 0, 2.5f, 105.0f, 62.0f, 0.0f, 0xFFFFFFFF, 50.0f);
    pond.UpdateWaves(1350);
    pond.UpdateSurface();
    const auto& v = pond.Vertices();
    for (UINT c = 0; c <= 10; ++c)
        EXPECT_NEAR(v[c].z, Expected(2.5, 105, 62, 50, 10.0 * c, 350), 1e-4) << "x " << 10 * c;
    EXPECT_FLOAT_EQ(pond.Damping(5, 0), 0.0f); // exactly at the damping length
    EXPECT_FLOAT_EQ(v[5].z, 0.0f);
    EXPECT_FLOAT_EQ(pond.Damping(4, 0), 0.2f);

    // A front wave reaches k r <= w t: speed 100 units/s for 350 ms is 35 units.
    PondSimulation front = Load(MakeGrid(11, 2, 10.0f, [](float, float) { return 0.0f; }), 0);
    front.AddWave(Identity(), 0.0f, 0.0f, 1, 1.0f, 100.0f, 40.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    front.UpdateWaves(350);
    front.UpdateSurface();
    EXPECT_NEAR(front.Vertices()[3].z, Expected(1, 100, 40, 1000, 30, 350), 1e-5);
    EXPECT_NE(front.Vertices()[3].z, 0.0f);
    EXPECT_FLOAT_EQ(front.Vertices()[4].z, 0.0f);

    // A pulse acts only where |w t - k r| <= k x pulse length: 35 +- 20 units.
    PondSimulation pulse = Load(MakeGrid(11, 2, 10.0f, [](float, float) { return 0.0f; }), 0);
    pulse.AddWave(Identity(), 0.0f, 0.0f, 0, 1.0f, 100.0f, 40.0f, 20.0f, 0xFFFFFFFF, 1000.0f);
    pulse.UpdateWaves(350);
    pulse.UpdateSurface();
    EXPECT_FLOAT_EQ(pulse.Vertices()[1].z, 0.0f); // 25 units behind the crest
    EXPECT_NEAR(pulse.Vertices()[2].z, Expected(1, 100, 40, 1000, 20, 350), 1e-5);
    EXPECT_NEAR(pulse.Vertices()[5].z, Expected(1, 100, 40, 1000, 50, 350), 1e-5);
    EXPECT_FLOAT_EQ(pulse.Vertices()[6].z, 0.0f); // 25 units ahead
}

TEST(PondWaves, WaveCentreIsCarriedIntoTheNodesLocalSpace) {
    PondSimulation pond = Load(MakeGrid(3, 3, 10.0f, [](float, float) { return 0.0f; }));
    D3DXMATRIX world = Identity();
    world._41 = 500.0f;
    world._42 = -200.0f;
    pond.AddWave(world, 510.0f, -180.0f, 0, 1.0f, 100.0f, 40.0f, 0.0f, 0xFFFFFFFF, 1000.0f);
    EXPECT_FLOAT_EQ(pond.Waves()[0].centreX, 10.0f);
    EXPECT_FLOAT_EQ(pond.Waves()[0].centreY, 20.0f);
    EXPECT_NEAR(pond.Distance(0, 0), std::hypot(10.0, 20.0), 1e-4);
}

TEST(PondWaves, ExpiredWavesLeaveWithTheirVertexEntriesAndSetWaveKeepsDistances) {
    PondSimulation pond = Load(MakeGrid(5, 2, 10.0f, [](float, float) { return 0.0f; }), 0);
    pond.AddWave(Identity(), 0.0f, 0.0f, 0, 1.0f, 100.0f, 40.0f, 0.0f, 500, 1000.0f);
    pond.AddWave(Identity(), 40.0f, 0.0f, 0, 2.0f, 80.0f, 30.0f, 0.0f, 0xFFFFFFFF, 35.0f);
    pond.UpdateWaves(500); // elapsed 500 is not past a lifetime of 500
    ASSERT_EQ(pond.Waves().size(), 2u);
    pond.UpdateWaves(501);
    ASSERT_EQ(pond.Waves().size(), 1u);
    for (size_t i = 0; i < pond.Vertices().size(); ++i) {
        const WaterVertex& v = pond.Vertices()[i];
        EXPECT_NEAR(pond.Distance(i, 0), std::hypot(40.0f - v.x, v.y), 1e-4); // the second wave's
    }
    pond.UpdateSurface();
    EXPECT_NEAR(pond.Vertices()[1].z, Expected(2, 80, 30, 35, 30, 501), 1e-4);

    // A longer damping length reaches heightAt but not the stored factors.
    pond.SetWave(0, 2.0f, 80.0f, 30.0f, 0.0f, 10000000, 90.0f);
    EXPECT_FLOAT_EQ(pond.Damping(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(pond.Distance(0, 0), 40.0f);
    pond.UpdateSurface();
    EXPECT_FLOAT_EQ(pond.Vertices()[0].z, 0.0f);
    EXPECT_NEAR(pond.HeightAt(0.0f, 0.0f, -1.0f), -Expected(2, 80, 30, 90, 40, 501), 1e-4);

    pond.UpdateWaves(10000501); // elapsed 10000001 passes the new lifetime
    EXPECT_TRUE(pond.Waves().empty());
    const float still = pond.Vertices()[1].z;
    pond.UpdateSurface(); // no waves: the surface stays
    EXPECT_EQ(pond.Vertices()[1].z, still);
}

TEST(PondWaves, WaveExpiringInTheMiddleTakesOnlyItsOwnRow) {
    // Three waves with different centres; the middle one dies first.  The
    // rows of the first and last must stay with their waves, and the sum
    // must match the two survivors' hand formulas at every vertex.
    PondSimulation pond = Load(MakeGrid(7, 3, 10.0f, [](float, float) { return 0.0f; }), 0);
    pond.AddWave(Identity(), 0.0f, 0.0f, 0, 1.0f, 100.0f, 40.0f, 0.0f, 0xFFFFFFFF, 200.0f);
    pond.AddWave(Identity(), 30.0f, 10.0f, 0, 5.0f, 90.0f, 25.0f, 0.0f, 300, 200.0f);
    pond.AddWave(Identity(), 60.0f, 20.0f, 0, 2.0f, 70.0f, 33.0f, 0.0f, 0xFFFFFFFF, 45.0f);
    pond.UpdateWaves(301);
    ASSERT_EQ(pond.Waves().size(), 2u);
    EXPECT_FLOAT_EQ(pond.Waves()[1].centreX, 60.0f);
    pond.UpdateSurface();
    for (size_t i = 0; i < pond.Vertices().size(); ++i) {
        const WaterVertex& v = pond.Vertices()[i];
        const double r0 = std::hypot(v.x, v.y), r2 = std::hypot(60.0 - v.x, 20.0 - v.y);
        EXPECT_NEAR(pond.Distance(i, 0), r0, 1e-4);
        EXPECT_NEAR(pond.Distance(i, 1), r2, 1e-4);
        EXPECT_NEAR(v.z, Expected(1, 100, 40, 200, r0, 301) + Expected(2, 70, 33, 45, r2, 301), 1e-4)
            << "vertex " << i;
    }
}

TEST(PondReflection, CoordinatesStayInsideTheUnitSquareForEveryView) {
    PondSimulation pond = Load(MakeGrid(9, 9, 250.0f, [](float, float) { return 0.0f; }), 0);
    pond.AddWave(Identity(), 1000.0f, 1000.0f, 0, 40.0f, 100.0f, 120.0f, 0.0f, 0xFFFFFFFF, 3000.0f);
    pond.UpdateWaves(777);
    pond.UpdateSurface();

    const D3DXVECTOR3 eyes[] = {
        {1000, -500, 300}, {1000, 1000, 50}, {-200, 1000, 5}, {1000, 1000, 0}};
    for (const D3DXVECTOR3& eye : eyes) {
        D3DXVECTOR3 at(1000, 1000, 0), up(0, 0, 1);
        if (eye.x == at.x && eye.y == at.y)
            at = D3DXVECTOR3(1000, 2000, 0);
        PondView view;
        view.width = 640;
        view.height = 480;
        view.world = Identity();
        view.eye = eye;
        D3DXMATRIX lookAt, projection;
        D3DXMatrixLookAtLH(&lookAt, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.2f, 4.0f / 3.0f, 1.0f, 10000.0f);
        D3DXMatrixMultiply(&view.worldViewProjection, &lookAt, &projection);
        pond.UpdateReflection(view, 3.0f, 3.0f); // large scales push far past the edges
        for (const WaterVertex& v : pond.Vertices()) {
            EXPECT_GE(v.tu2, 0.0f);
            EXPECT_LE(v.tu2, 1.0f);
            EXPECT_GE(v.tv2, 0.0f);
            EXPECT_LE(v.tv2, 1.0f);
        }
    }
}

TEST(PondReflection, WithoutWavesTheScreenPositionAloneGivesTheCoordinates) {
    PondSimulation pond = Load(MakeGrid(3, 3, 1.0f, [](float, float) { return 0.0f; }));
    PondView view;
    view.width = 200;
    view.height = 100;
    view.world = Identity();
    view.eye = D3DXVECTOR3(0, 0, 10);
    // An orthographic-like map: x_n = x - 1, y_n = y - 1.
    view.worldViewProjection = Identity();
    view.worldViewProjection._41 = -1.0f;
    view.worldViewProjection._42 = -1.0f;
    pond.UpdateReflection(view, 0.07f, 0.07f);
    const WaterVertex& centre = pond.Vertices()[4]; // (1, 1): screen centre
    EXPECT_FLOAT_EQ(centre.tu2, 0.5f);
    EXPECT_FLOAT_EQ(centre.tv2, 0.5f);
    const WaterVertex& corner = pond.Vertices()[8]; // (2, 2): top right
    EXPECT_FLOAT_EQ(corner.tu2, 1.0f);
    EXPECT_FLOAT_EQ(corner.tv2, 1.0f);
}

TEST(PondReflection, TiltedNormalsShiftTheCoordinatesTowardsTheEyeSide) {
    // Waves tilt the normals; with the eye above the surface the shift
    // follows the normal, from below it follows the flipped normal, and an
    // eye in a vertex's tangent plane leaves that vertex unshifted.
    PondSimulation pond = Load(MakeGrid(5, 5, 0.5f, [](float, float) { return 0.0f; }), 0);
    pond.AddWave(Identity(), 0.3f, 0.2f, 0, 0.4f, 1.0f, 1.7f, 0.0f, 0xFFFFFFFF, 10.0f);
    pond.UpdateWaves(900);
    pond.UpdateSurface();
    PondView view;
    view.width = 100;
    view.height = 100;
    view.world = Identity();
    view.worldViewProjection = Identity();
    view.worldViewProjection._41 = -1.0f;
    view.worldViewProjection._42 = -1.0f;
    const float scale = 0.05f;
    for (const D3DXVECTOR3 eye : {D3DXVECTOR3(1, 1, 40), D3DXVECTOR3(-3, 2, -40)}) {
        view.eye = eye;
        pond.UpdateReflection(view, scale, scale);
        int tilted = 0;
        for (const WaterVertex& v : pond.Vertices()) {
            // normalize((V . n) n) with V the unit vector to the eye.
            const double toEye[3] = {eye.x - v.x, eye.y - v.y, eye.z - v.z};
            const double vn = toEye[0] * v.nx + toEye[1] * v.ny + toEye[2] * v.nz;
            const double n = std::sqrt(double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz);
            const double sign = vn > 0 ? 1.0 : -1.0;
            const double u = std::clamp(0.5 * v.x + sign * v.nx / n * scale, 0.0, 1.0);
            const double w = std::clamp(1.0 - 0.5 * (2.0 - v.y) + sign * v.ny / n * scale, 0.0, 1.0);
            EXPECT_NEAR(v.tu2, u, 1e-6);
            EXPECT_NEAR(v.tv2, w, 1e-6);
            tilted += std::fabs(v.nx) > 0.05f;
        }
        EXPECT_GT(tilted, 5);
    }
    // An eye in the plane of a flat vertex: no shift at all.
    PondSimulation flat = Load(MakeGrid(3, 3, 1.0f, [](float, float) { return 0.0f; }));
    view.eye = D3DXVECTOR3(50, 1, 0);
    flat.UpdateReflection(view, 0.3f, 0.3f);
    EXPECT_FLOAT_EQ(flat.Vertices()[4].tu2, 0.5f);
    EXPECT_FLOAT_EQ(flat.Vertices()[4].tv2, 0.5f);
}

TEST(PondBuffer, WriteFillsTheFieldsOfOneOrTwoCoordinateSets) {
    const Grid grid = MakeGrid(2, 2, 1.0f, [](float, float) { return 0.0f; });
    PondSimulation pond = Load(grid);
    pond.AddWave(Identity(), 0.0f, 0.0f, 0, 1.0f, 100.0f, 7.0f, 0.0f, 0xFFFFFFFF, 100.0f);
    pond.UpdateWaves(123);
    pond.UpdateSurface();
    pond.UpdateRefraction(0.5f, 0.25f);

    std::vector<float> one(grid.count * 8, -9.0f);
    pond.Write(reinterpret_cast<BYTE*>(one.data()), 32, false, true);
    for (UINT i = 0; i < grid.count; ++i) {
        const WaterVertex& v = pond.Vertices()[i];
        EXPECT_EQ(one[i * 8 + 0], -9.0f); // x and y are never written
        EXPECT_EQ(one[i * 8 + 2], v.z);
        EXPECT_EQ(one[i * 8 + 5], v.nz);
        EXPECT_FLOAT_EQ(one[i * 8 + 6], v.tu0 - v.nx * 0.5f);
        EXPECT_FLOAT_EQ(one[i * 8 + 7], v.tv0 - v.ny * 0.25f);
    }

    std::vector<float> two(grid.count * 10, -9.0f);
    pond.Write(reinterpret_cast<BYTE*>(two.data()), 40, true, true);
    for (UINT i = 0; i < grid.count; ++i) {
        const WaterVertex& v = pond.Vertices()[i];
        EXPECT_EQ(two[i * 10 + 6], v.tu1);
        EXPECT_EQ(two[i * 10 + 7], v.tv1);
        EXPECT_EQ(two[i * 10 + 8], v.tu2);
        EXPECT_EQ(two[i * 10 + 9], v.tv2);
    }
}

// heightAt weighs a point like a vertex loaded at its height, so a point on a
// flat pond moves exactly as the vertex there does.
TEST(PondWaves, HeightAtWeighsAPointLikeAVertexLoadedAtItsHeight) {
    PondSimulation flat = Load(MakeGrid(5, 5, 10.0f, [](float, float) { return 0.0f; }));
    flat.AddWave(Identity(), 20.0f, 20.0f, 0, 1.5f, 100.0f, 40.0f, 0.0f, 0xFFFFFFFF, 100.0f);
    flat.UpdateWaves(300);
    flat.UpdateSurface();
    const WaterVertex& corner = flat.Vertices()[6]; // at (10, 10)
    ASSERT_NE(corner.z, 0.0f);
    EXPECT_FLOAT_EQ(flat.HeightAt(10.0f, 10.0f, 0.0f), corner.z);
    EXPECT_FLOAT_EQ(flat.HeightAt(10.0f, 10.0f, 2.0f), 2.0f * corner.z);

    // A bowl two units deep: weight -0.5 at -1 (z over the depth) and none at
    // its rim.
    PondSimulation bowl = Load(MakeGrid(5, 5, 10.0f, [](float x, float) { return -x / 20.0f; }));
    bowl.AddWave(Identity(), 20.0f, 20.0f, 0, 1.5f, 100.0f, 40.0f, 0.0f, 0xFFFFFFFF, 100.0f);
    bowl.UpdateWaves(300);
    EXPECT_FLOAT_EQ(bowl.HeightAt(10.0f, 10.0f, -1.0f), -0.5f * corner.z);
    EXPECT_EQ(bowl.HeightAt(10.0f, 10.0f, 0.0f), 0.0f);
}
