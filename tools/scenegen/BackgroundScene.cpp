// The background scene (velmora2.sss): the hills beyond the clearing, a
// distant tree line, the ring of trees whose branch cards "vetka00" to
// "vetka198" sway, bushes "cust.." and grass tufts "Gr..".  Every swaying
// object has its pivot at its base.  No light maps: few materials.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>
#include <cstdio>

namespace scenegen {

using namespace layout;

namespace {

// The names the show's assembly builds: a leading 0 below 10.
std::string PlantName(const char* stem, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", stem, i);
    return buf;
}

// A tiny fixed generator, so the layout never depends on a library's.
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Crossed cards standing on the local origin: `count` vertical quads of
// width w and height h turned evenly about z.
MeshBuilder Cards(int count, float w, float h, float turn) {
    MeshBuilder m;
    for (int c = 0; c < count; ++c) {
        const float a = turn + kPi * c / count;
        const Vec3 d{std::cos(a) * w / 2, std::sin(a) * w / 2, 0};
        m.AddQuad({Vec3{} - d, d, d + Vec3{0, 0, h}, Vec3{0, 0, h} - d},
                  {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    }
    return m;
}

// A branch card leaning out from its base on the trunk: a horizontal-ish
// card and a vertical one along the branch direction (local +x).
MeshBuilder Branch(float len, float width, float droop) {
    MeshBuilder m;
    const Vec3 tip{len, 0, droop};
    const Vec3 side{0, width / 2, 0}, upv{0, 0, width / 2};
    m.AddQuad({Vec3{} - side, tip - side, tip + side, Vec3{} + side},
              {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    m.AddQuad({Vec3{} - upv, tip - upv, tip + upv, Vec3{} + upv}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    return m;
}

// The hills' surface: the clearing's ground out to 37 m from its centre,
// then rising and rolling towards the horizon.
float HillHeight(float x, float y) {
    const float dy = y - 200, r = std::sqrt(x * x + dy * dy);
    const float z = GroundHeight(x, y) - 8;
    if (r < 3700)
        return z;
    const float a = std::atan2(dy, x), t = std::sqrt((r - 3300) / 60000);
    const float rise = 900 * std::min(1.0f, t * 3) + 1600 * t;
    const float roll =
        (260 + 900 * t) * (0.5f + 0.5f * std::sin(3 * a + 1.3f)) * std::sin(5 * a + t * 7);
    return z + (rise + roll) * std::min(1.0f, (r - 3700) / 6000);
}

// A broadleaf crown round (0, 0, centre): `count` crossed vertical cards
// of the canopy picture, radius r, a little flattened.
MeshBuilder Crown(float centre, float r, float turn, int count) {
    MeshBuilder m;
    for (int c = 0; c < count; ++c) {
        const float a = turn + kPi * c / count;
        const Vec3 d{std::cos(a) * r, std::sin(a) * r, 0};
        const Vec3 lo{0, 0, centre - 0.8f * r}, hi{0, 0, centre + 0.8f * r};
        m.AddQuad({lo - d, lo + d, hi + d, hi - d}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    }
    return m;
}

} // namespace

SceneFileWriter BackgroundScene() {
    SceneAssembler scene;
    LitMaterial(scene, "Hills", "Grass01.jpg");
    CutoutMaterial(scene, "TreeLine", "TreeLine01.jpg", true);
    LitMaterial(scene, "Bark", "Bark01.jpg");
    CutoutMaterial(scene, "Leaves", "Leaves01.jpg");
    CutoutMaterial(scene, "Canopy", "Canopy01.jpg");
    CutoutMaterial(scene, "Conifer", "Conifer01.jpg");
    CutoutMaterial(scene, "Grass", "GrassTuft01.jpg");

    // Rolling hills from the forest's edge out to the haze.
    scene.Object("Hills01", "", Identity());
    {
        MeshBuilder m;
        m.AddGrid(
            72, 40,
            [](float s, float t) {
                const float a = -2 * kPi * s;
                const float r = 3300 + 60000 * t * t;
                const float x = r * std::cos(a), y = 200 + r * std::sin(a);
                return Vec3{x, y, HillHeight(x, y)};
            },
            [](float s, float t) {
                return Uv{s * 120, t * 60};
            });
        scene.Mesh("Hills01", std::move(m), "Hills");
    }
    // The distant tree line wrapped round the horizon.
    scene.Object("TreeLine01", "", Identity());
    {
        MeshBuilder m;
        m.AddGrid(
            48, 1,
            [](float s, float t) {
                const float a = 2 * kPi * s, r = 38000;
                return Vec3{r * std::cos(a), 200 + r * std::sin(a), 1200 + 4800 * (1 - t)};
            },
            [](float s, float t) {
                return Uv{s * 10, t};
            });
        scene.Mesh("TreeLine01", std::move(m), "TreeLine");
    }

    Lcg rng{20261208};
    // Trees round the clearing: a tapering trunk, a crown (broadleaf) or
    // static rings of branches (conifer), and the swaying branch cards,
    // seven a tree.
    int branch = 0, tree = 0;
    while (branch < 199) {
        const float a = 2 * kPi * (tree + rng.Range(0.1f, 0.9f)) / 29;
        const float r = rng.Range(2600, 3400);
        const float x = r * std::cos(a), y = 200 + r * std::sin(a);
        const bool conifer = tree % 3 == 1;
        const float height = conifer ? rng.Range(1300, 1700) : rng.Range(1000, 1400);
        const Vec3 base{x, y, GroundHeight(x, y) - 10};
        const std::string trunk = PlantName("Trunk", tree);
        scene.Object(trunk, "", Translation(base));
        MeshBuilder tm;
        // The trunk ends inside the crown.
        tm.AddTube({0, 0, 0}, {0, 0, height * (conifer ? 0.9f : 0.8f)}, conifer ? 34 : 46,
                   conifer ? 5 : 12, 8, 2, 1.0f / 300, false);
        scene.Mesh(trunk, std::move(tm), "Bark");
        const std::string crown = PlantName("Crown", tree);
        scene.Object(crown, "", Translation(base));
        if (conifer) {
            MeshBuilder cm;
            // Rings of drooping branches, each a flat and an upright card so
            // that they read from the side as well as from above.
            for (int ring = 0; ring < 7; ++ring) {
                const float h = height * (0.22f + 0.105f * ring), len = 580 - 70 * ring;
                for (int k = 0; k < 5; ++k) {
                    const float turn = 2 * kPi * (k + 0.5f * (ring % 2)) / 5 + 0.3f * tree;
                    const Vec3 dir{std::cos(turn), std::sin(turn), 0};
                    const Vec3 at{0, 0, h}, tip = at + dir * len + Vec3{0, 0, -0.45f * len};
                    for (const Vec3 side : {Vec3{-dir.y * 130, dir.x * 130, 0}, Vec3{0, 0, 110}})
                        cm.AddQuad({at - side, tip - side, tip + side, at + side},
                                   {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
                }
            }
            scene.Mesh(crown, std::move(cm), "Conifer");
        } else {
            const float cr = rng.Range(380, 480);
            scene.Mesh(crown, Crown(height * 0.7f, cr, a, 3), "Canopy");
        }
        const int count = std::min(7, 199 - branch);
        for (int b = 0; b < count; ++b, ++branch) {
            const float h = height * (conifer ? 0.3f + 0.1f * b : 0.5f + 0.06f * b);
            const float turn = a + kPi + 2 * kPi * b / count + rng.Range(-0.4f, 0.4f);
            const float len = conifer ? 520 - 55 * b : rng.Range(380, 520);
            const float lift = conifer ? -0.25f : rng.Range(0.15f, 0.45f);
            D3DXMATRIX tilt;
            D3DXMatrixRotationY(&tilt, -lift);
            scene.Object(PlantName("vetka", branch), "",
                         tilt * RotationZ(turn) * Translation(base + Vec3{0, 0, h}));
            scene.Mesh(PlantName("vetka", branch),
                       Branch(len, conifer ? 260 : 340, conifer ? -40 : 20),
                       conifer ? "Conifer" : "Leaves");
        }
        ++tree;
    }
    // The forest beyond on the rising hills: trunks and crowns that do not
    // sway, denser than the ring in front.
    for (int i = 0; i < 64; ++i) {
        const float a = 2 * kPi * (i + rng.Range(0.0f, 0.9f)) / 64;
        const float r = rng.Range(3600, 5200);
        const float x = r * std::cos(a), y = 200 + r * std::sin(a);
        const float height = rng.Range(1100, 1700);
        const std::string name = PlantName("Tree", i);
        scene.Object(name, "", Translation({x, y, HillHeight(x, y) - 10}));
        MeshBuilder m;
        m.AddTube({0, 0, 0}, {0, 0, height * 0.7f}, 50, 20, 6, 2, 1.0f / 300, false);
        scene.Mesh(name, std::move(m), "Bark");
        scene.Mesh(name, Crown(height * 0.68f, rng.Range(450, 620), a, 3), "Canopy");
    }
    // Bushes at the clearing's edge.
    for (int i = 0; i < 60; ++i) {
        const float a = 2 * kPi * (i + rng.Range(0, 1)) / 60, r = rng.Range(1900, 2700);
        const float x = r * std::cos(a), y = 200 + r * std::sin(a);
        scene.Object(PlantName("cust", i), "", Translation({x, y, GroundHeight(x, y) - 5}));
        scene.Mesh(PlantName("cust", i), Cards(3, rng.Range(180, 280), rng.Range(140, 220), a),
                   "Canopy");
    }
    // Grass tufts over the meadow, kept off the water and the house.
    for (int i = 0, placed = 0; placed < 120 && i < 2000; ++i) {
        const float x = rng.Range(-2400, 2400), y = rng.Range(-2000, 2600);
        const float z = GroundHeight(x, y);
        const bool house = x > kHouseMinX - 60 && x < kHouseMaxX + 260 && y > kHouseMinY - 60 &&
                           y < kHouseMaxY + 400;
        if (z < kMeadowLevel - 12 || house || PathDistance(x, y) < kPathHalfWidth + 20)
            continue;
        scene.Object(PlantName("Gr", placed), "", Translation({x, y, z - 2}));
        scene.Mesh(PlantName("Gr", placed),
                   Cards(2, rng.Range(60, 100), rng.Range(40, 70), rng.Range(0, kPi)), "Grass");
        ++placed;
    }
    scene.Environment(0x00FFD8A6, {});
    return scene.Finish(LightSetup{});
}

} // namespace scenegen
