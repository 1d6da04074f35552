// The water wheel "Koleso": 16 blades, two rings of 8 spokes, the rim, two
// hub plates, the axle core and the shaft into the house.  The engine turns
// the node about its local y axis; the light maps of the blades, spokes,
// rim and core are baked as 121-frame sequences over one revolution, the
// hub plates and the shaft's cap get one map that the engine rotates, and
// the shaft one that it scrolls round.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>
#include <cstdio>

namespace scenegen {

using namespace layout;

namespace {

constexpr int kFrames = 121;
constexpr float kHalfWidth = 40; // rim half width along the axle

// Rotation about the local y axis as the engine builds it: rows (cos a, 0,
// -sin a), (0, 1, 0), (sin a, 0, cos a).
D3DXMATRIX RotationY(float a) {
    D3DXMATRIX m = Identity();
    m._11 = std::cos(a), m._13 = -std::sin(a);
    m._31 = std::sin(a), m._33 = std::cos(a);
    return m;
}

// Local y (the axle) along world x, local z up.
D3DXMATRIX WheelRest() {
    return Basis({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, kWheelCentre);
}

std::string Two(const char* stem, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d", stem, i);
    return buf;
}

// A part's light-map sequence: frame f shows it with the wheel turned by
// f/121 of a revolution.
LightMapSpec Sequence(int size, D3DXMATRIX partLocal) {
    LightMapSpec s;
    s.size = size;
    s.frames = kFrames;
    s.ignoreGroup = SceneAssembler::kWheelGroup;
    s.frameWorld = [partLocal](int f) {
        return partLocal * RotationY(2 * kPi * f / kFrames) * WheelRest();
    };
    return s;
}

LightMapSpec Single(int size) {
    LightMapSpec s;
    s.size = size;
    s.ignoreGroup = SceneAssembler::kWheelGroup;
    return s;
}

// A radial board from r0 to r1 at angle 0 (along local +x), w wide along
// the axle and t thick.
MeshBuilder RadialBoard(float r0, float r1, float w, float t, float y, float k) {
    MeshBuilder m;
    m.AddBox({r0, y - w, -t}, {r1, y + w, t}, k);
    return m;
}

// Light maps already baked by the first of a set of identical parts.
LightMapSpec Shared(int size) {
    LightMapSpec s;
    s.size = size;
    s.frames = 0;
    return s;
}

} // namespace

void AddWaterWheel(SceneAssembler& scene) {
    const float k = 1.0f / 120;
    scene.Object("Koleso", "", WheelRest());

    MaterialDesc wood;
    wood.diffuse = UseImage(scene, "WheelWood01.jpg");
    wood.twoSided = false;
    const auto material = [&](const std::string& name, const std::string& image) {
        MaterialDesc m = wood;
        m.name = name;
        m.diffuse = UseImage(scene, image);
        scene.Material(m);
    };
    material("wood01_Lopatka01_1", "WheelWood01.jpg");
    material("wood01_Spitca1_01_1", "WheelWood01.jpg");
    material("wood01_Spitca2_01_1", "WheelWood01.jpg");
    material("wood06_Obod01_1", "WheelWood01.jpg");
    material("wood01_Val01_1", "WheelWood01.jpg");
    material("wood02_Val02_1", "WheelWood01.jpg");
    material("Koleso_Koleso01_1", "Iron01.jpg");
    material("Koleso_Koleso02_1", "Iron01.jpg");
    material("Metal old 03_Val02_2", "Iron01.jpg");

    // Blade k stands 1/16 revolution behind blade k - 1 in the direction of
    // turning, so blade k's light map runs k/16 revolution ahead.
    for (int b = 0; b < 16; ++b) {
        const std::string name = Two("Lopatka", b + 1);
        const D3DXMATRIX local = RotationY(2 * kPi * b / 16);
        scene.Object(name, "Koleso", local);
        MeshBuilder m = RadialBoard(112, kWheelRadius + 8, kHalfWidth - 2, 2.5f, 0, k);
        scene.Mesh(name, std::move(m), "wood01_Lopatka01_1",
                   b == 0 ? Sequence(32, local) : Shared(32), true, SceneAssembler::kWheelGroup);
    }
    for (int ring = 1; ring <= 2; ++ring) {
        const float y = ring == 1 ? -kHalfWidth + 8 : kHalfWidth - 8;
        char stem[16];
        std::snprintf(stem, sizeof stem, "Spitca%d_", ring);
        const std::string mat = std::string("wood01_Spitca") + std::to_string(ring) + "_01_1";
        for (int s = 0; s < 8; ++s) {
            const std::string name = Two(stem, s + 1);
            const D3DXMATRIX local = RotationY(2 * kPi * s / 8 + kPi / 16);
            scene.Object(name, "Koleso", local);
            scene.Mesh(name, RadialBoard(20, 118, 5, 5, y, k), mat,
                       s == 0 ? Sequence(32, local) : Shared(32), true,
                       SceneAssembler::kWheelGroup);
        }
    }
    // The rim: two rings of 32 segments, each a short box round the circle.
    scene.Object("Obod01", "Koleso", Identity());
    {
        MeshBuilder m;
        const int n = 32;
        for (float y : {-kHalfWidth, kHalfWidth - 8})
            for (int i = 0; i < n; ++i) {
                const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
                const float r0 = 112, r1 = 122;
                auto p = [&](float r, float a, float yy) {
                    return Vec3{r * std::cos(a), yy, r * std::sin(a)};
                };
                const float u0 = float(i) / 4, u1 = float(i + 1) / 4;
                // Outer, inner and the two side faces of the segment.
                m.AddQuad({p(r1, a0, y), p(r1, a0, y + 8), p(r1, a1, y + 8), p(r1, a1, y)},
                          {{u0, 0}, {u0, 0.1f}, {u1, 0.1f}, {u1, 0}});
                m.AddQuad({p(r0, a1, y), p(r0, a1, y + 8), p(r0, a0, y + 8), p(r0, a0, y)},
                          {{u0, 0}, {u0, 0.1f}, {u1, 0.1f}, {u1, 0}});
                m.AddQuad({p(r0, a0, y), p(r1, a0, y), p(r1, a1, y), p(r0, a1, y)},
                          {{u0, 0}, {u0, 0.1f}, {u1, 0.1f}, {u1, 0}});
                m.AddQuad({p(r1, a0, y + 8), p(r0, a0, y + 8), p(r0, a1, y + 8), p(r1, a1, y + 8)},
                          {{u0, 0}, {u0, 0.1f}, {u1, 0.1f}, {u1, 0}});
            }
        scene.Mesh("Obod01", std::move(m), "wood06_Obod01_1", Sequence(64, Identity()), true,
                   SceneAssembler::kWheelGroup);
    }
    // Hub plates: square plates whose light map is planar round its centre
    // (0.5, 0.5), so that rotating the map about that centre follows the
    // turning plate.
    for (int side = 0; side < 2; ++side) {
        const std::string name = side == 0 ? "Koleso01" : "Koleso02";
        const float y = side == 0 ? -kHalfWidth + 2 : kHalfWidth - 2;
        scene.Object(name, "Koleso", Identity());
        MeshBuilder m;
        const float h = 30;
        m.AddGrid(
            4, 4,
            [&](float s, float t) {
                // Facing -y on the first side, +y on the second.
                const float x = side == 0 ? -h + 2 * h * s : h - 2 * h * s;
                return Vec3{x, y + (side == 0 ? -4.0f : 4.0f), -h + 2 * h * t};
            },
            [&](float s, float t) {
                return Uv{s, t};
            });
        scene.Mesh(name, std::move(m), "Koleso_Koleso0" + std::to_string(side + 1) + "_1",
                   Single(64), true, SceneAssembler::kWheelGroup);
    }
    // The axle core through the hub.
    scene.Object("Val01", "Koleso", Identity());
    {
        MeshBuilder m;
        m.AddTube({0, -kHalfWidth - 2, 0}, {0, kHalfWidth + 2, 0}, 16, 16, 10, 1, k);
        scene.Mesh("Val01", std::move(m), "wood01_Val01_1", Sequence(32, Identity()), true,
                   SceneAssembler::kWheelGroup);
    }
    // The shaft into the house (towards local -y): a wooden cylinder whose
    // light map wraps once round it in u, and an iron cap on the outer end.
    scene.Object("Val02", "Koleso", Identity());
    {
        MeshBuilder shaft;
        const float r = 11, y0 = -kHalfWidth - 2, y1 = -(kWheelCentre.x - kHouseMaxX) - 10;
        shaft.AddGrid(
            12, 2,
            [&](float s, float t) {
                const float a = 2 * kPi * s;
                return Vec3{r * std::cos(a), y0 + (y1 - y0) * t, r * std::sin(a)};
            },
            [&](float s, float t) {
                return Uv{s, t * (y0 - y1) * k};
            });
        scene.Mesh("Val02", std::move(shaft), "wood02_Val02_1", Single(32), true,
                   SceneAssembler::kWheelGroup);
        MeshBuilder cap;
        const float h = 20, y = kHalfWidth + 8;
        cap.AddGrid(
            2, 2,
            [&](float s, float t) {
                return Vec3{h - 2 * h * s, y, -h + 2 * h * t};
            },
            [&](float s, float t) {
                return Uv{s, t};
            });
        scene.Mesh("Val02", std::move(cap), "Metal old 03_Val02_2", Single(32), true,
                   SceneAssembler::kWheelGroup);
    }
}

} // namespace scenegen
