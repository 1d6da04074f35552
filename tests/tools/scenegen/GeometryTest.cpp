// The mesh builder's light-map layout and records, and the shadow rays.
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/Occluders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace scenegen;

TEST(MeshBuilder, AtlasCellsStayInsideTheMapAndApart) {
    MeshBuilder m;
    for (int i = 0; i < 5; ++i)
        m.AddBox({0, 0, float(i) * 10}, {5, 5, float(i) * 10 + 5}, 0.1f);
    m.LayoutLightMap(64);
    const auto& patches = m.Patches();
    ASSERT_EQ(patches.size(), 30u);
    for (size_t a = 0; a < patches.size(); ++a) {
        EXPECT_GE(patches[a].u0, 0.0f);
        EXPECT_LE(patches[a].u1, 1.0f);
        EXPECT_GE(patches[a].v0, 0.0f);
        EXPECT_LE(patches[a].v1, 1.0f);
        for (size_t b = a + 1; b < patches.size(); ++b) {
            const bool apart = patches[a].u1 <= patches[b].u0 || patches[b].u1 <= patches[a].u0 ||
                               patches[a].v1 <= patches[b].v0 || patches[b].v1 <= patches[a].v0;
            EXPECT_TRUE(apart) << a << " overlaps " << b;
        }
    }
    // Each quad's light-map coordinates lie strictly inside its own cell.
    const auto& v = m.Vertices();
    for (size_t q = 0; q < patches.size(); ++q)
        for (int k = 0; k < 4; ++k) {
            const Vertex& x = v[q * 4 + k];
            EXPECT_GT(x.lu, patches[q].u0);
            EXPECT_LT(x.lu, patches[q].u1);
            EXPECT_GT(x.lv, patches[q].v0);
            EXPECT_LT(x.lv, patches[q].v1);
        }
}

TEST(MeshBuilder, GridSharesVerticesAndSpansTheLightMap) {
    MeshBuilder m;
    m.AddGrid(
        4, 3,
        [](float s, float t) {
            return Vec3{s * 40, t * 30, 0};
        },
        [](float s, float t) {
            return Uv{s, t};
        });
    EXPECT_EQ(m.VertexCount(), 20u);
    EXPECT_EQ(m.TriangleCount(), 24u);
    m.LayoutLightMap(32);
    EXPECT_EQ(m.Patches().size(), 12u);
    EXPECT_FLOAT_EQ(m.Vertices().back().lu, 1.0f);
    EXPECT_FLOAT_EQ(m.Vertices().back().lv, 1.0f);
    EXPECT_THROW(m.AddQuad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{}, {}, {}, {}}),
                 std::logic_error);
}

TEST(MeshBuilder, RecordsWindFrontFacesClockwiseAndPackTheFormat) {
    MeshBuilder m;
    m.AddQuad({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const MeshRecord lit = m.Record("mat", true);
    EXPECT_EQ(lit.fvf, 0x212u);
    EXPECT_EQ(lit.vertices.size(), 4u * 40);
    const MeshRecord plain = m.Record("mat", false);
    EXPECT_EQ(plain.fvf, 0x112u);
    EXPECT_EQ(plain.vertices.size(), 4u * 32);
    // Seen from the front (+z, the normal), the first triangle turns
    // clockwise: its cross product points away from the viewer.
    const auto& v = m.Vertices();
    const Vec3 a = v[lit.indices[0]].position, b = v[lit.indices[1]].position,
               c = v[lit.indices[2]].position;
    EXPECT_LT(Cross(b - a, c - a).z, 0.0f);
    float normal[3];
    std::memcpy(normal, lit.vertices.data() + 12, 12);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
}

TEST(MeshBuilder, RefusesMoreVerticesThanSixteenBitIndicesReach) {
    MeshBuilder m;
    EXPECT_THROW(m.AddGrid(
                     300, 300,
                     [](float s, float t) {
                         return Vec3{s, t, 0};
                     },
                     [](float, float) { return Uv{}; }),
                 std::length_error);
}

namespace {

// A flat 40 x 30 grid of 4 x 3 cells over z = 0.
MeshBuilder FlatGrid() {
    MeshBuilder m;
    m.AddGrid(
        4, 3,
        [](float s, float t) {
            return Vec3{s * 40, t * 30, 0};
        },
        [](float s, float t) {
            return Uv{s, t};
        });
    return m;
}

// Total area of the mesh's triangles and whether all of them keep the
// grid's winding (clockwise seen from +z).
float Area(const MeshBuilder& m, bool& clockwise) {
    float area = 0;
    clockwise = true;
    const auto& v = m.Vertices();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        const float z = Cross(b - a, c - a).z;
        clockwise = clockwise && z <= 1e-4f;
        area += -0.5f * z;
    }
    return area;
}

} // namespace

TEST(MeshBuilder, ClippedPartsOfAGridTileItAlongTheFieldsZeroLine) {
    const MeshBuilder grid = FlatGrid();
    // A slanted line through the grid, and its two sides.
    const MeshBuilder::Field side = [](const Vec3& p) { return p.x + 0.5f * p.y - 23; };
    const MeshBuilder::Field other = [&](const Vec3& p) { return -side(p); };
    const MeshBuilder a = grid.Clipped({side}), b = grid.Clipped({other});
    bool cwA = false, cwB = false;
    EXPECT_NEAR(Area(a, cwA) + Area(b, cwB), 1200.0f, 0.01f);
    EXPECT_TRUE(cwA);
    EXPECT_TRUE(cwB);
    for (const Vertex& v : a.Vertices()) {
        EXPECT_GE(side(v.position), -1e-3f);
        // Cut points carry the light-map coordinates of where they lie.
        EXPECT_NEAR(v.lu, v.position.x / 40, 1e-5f);
        EXPECT_NEAR(v.lv, v.position.y / 30, 1e-5f);
    }
    // Every vertex is used by a triangle.
    std::vector<bool> used(a.VertexCount(), false);
    for (WORD i : a.Indices())
        used[i] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);

    // Two fields keep their intersection: 23 - y / 2 <= x <= 20, a triangle
    // of area 144 above y = 6; a field true nowhere keeps nothing.
    const MeshBuilder::Field left = [](const Vec3& p) { return 20 - p.x; };
    bool cw = false;
    EXPECT_NEAR(Area(grid.Clipped({side, left}), cw), 144.0f, 0.01f);
    EXPECT_TRUE(grid.Clipped({[](const Vec3&) { return -1.0f; }}).Empty());
}

TEST(MeshBuilder, ClippedGridBakesOnlyTheCellsItTouchesAndTheirNeighbours) {
    const MeshBuilder grid = FlatGrid();
    // A corner of the first cell only: it and the three cells round it.
    MeshBuilder corner = grid.Clipped({[](const Vec3& p) { return 5 - p.x - p.y; }});
    corner.LayoutLightMap(32);
    ASSERT_EQ(corner.Patches().size(), 4u);
    for (const LightPatch& p : corner.Patches()) {
        EXPECT_LE(p.u1, 0.5f + 1e-6f);
        EXPECT_LE(p.v1, 2.0f / 3 + 1e-6f);
    }
    MeshBuilder quad;
    quad.AddQuad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{}, {}, {}, {}});
    EXPECT_THROW(quad.Clipped({}), std::logic_error);
    // A clipped grid is no longer a whole grid.
    EXPECT_THROW(corner.Clipped({}), std::logic_error);
}

TEST(Occluders, RaysHitTrianglesInTheirPathOnly) {
    Occluders occ;
    occ.Add({-10, -10, 50}, {10, -10, 50}, {0, 10, 50}, 0);
    occ.Add({500, 500, 0}, {520, 500, 0}, {510, 520, 0}, 1);
    occ.Build(16);
    EXPECT_TRUE(occ.Occluded({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_FALSE(occ.Occluded({0, 0, 0}, {0, 0, 1}, 40));   // stops short
    EXPECT_FALSE(occ.Occluded({30, 0, 0}, {0, 0, 1}, 100)); // beside it
    EXPECT_FALSE(occ.Occluded({0, 0, 60}, {0, 0, 1}, 100)); // behind the start
    const Vec3 d = Normalize({510, 505, -40});
    EXPECT_TRUE(occ.Occluded({0, 0, 40}, d, 1000));
    EXPECT_FALSE(occ.Occluded({0, 0, 40}, d, 1000, 1)); // its group is left out
}
