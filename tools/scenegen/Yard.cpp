// The things round the mill: the flume on its posts, the jetty and the
// moored boat, a fence along the path, barrels, bank rocks and reeds.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenegen {

using namespace layout;

namespace {

// Pads i to at least two digits, e.g. ("FlumePost", 3) gives "FlumePost03"; snprintf truncates
// anything past the 64-byte buffer.
std::string Numbered(const char* stem, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d", stem, i);
    return buf;
}

void Flume(SceneAssembler& scene) {
    const float k = 1.0f / 200;
    // The flume runs along world y from y = 1800 to 15 units past the wheel's centre, on the
    // wheel's x.
    const float x = kWheelCentre.x, yEnd = kWheelCentre.y + 15, yStart = 1800;
    LitMaterial(scene, "Planks01_Flume01_1", "Planks01.jpg", true);
    scene.Object("Flume01", "", Identity());
    MeshBuilder m;
    // The channel is 64 units wide inside (w = 32 each side) and 28 deep below kFlumeTop; the
    // floor and both walls are 4 units thick, and the floor lies under the walls' full width.
    const float w = 32, d = 28, z0 = kFlumeTop - d;
    m.AddBox({x - w - 4, yEnd, z0 - 4}, {x + w + 4, yStart, z0}, k);      // floor
    m.AddBox({x - w - 4, yEnd, z0}, {x - w, yStart, kFlumeTop}, k, true); // west side
    m.AddBox({x + w, yEnd, z0}, {x + w + 4, yStart, kFlumeTop}, k, true); // east side
    scene.Mesh("Flume01", std::move(m), "Planks01_Flume01_1", {128});
    // Four posts at y = 1300, 1450, 1600 and 1750, each with its own material named after the
    // post.
    for (int i = 0; i < 4; ++i) {
        const std::string name = Numbered("FlumePost", i + 1);
        const float y = 1300 + i * 150;
        LitMaterial(scene, "Planks01_" + name + "_1", "Planks01.jpg");
        // Each post starts 10 units below the ground under it, so no gap shows on a slope; heights
        // inside the post's node are measured from g, which is why z0 - 4 - g reaches the floor's
        // underside.
        const float g = GroundHeight(x, y) - 10;
        scene.Object(name, "", Translation({x, y, g}));
        MeshBuilder post;
        post.AddBox({-w - 10, -8, 0}, {-w - 2, 8, z0 - 4 - g}, k);
        post.AddBox({w + 2, -8, 0}, {w + 10, 8, z0 - 4 - g}, k);
        // A cross beam 26 units deep spans both legs just under the floor.
        post.AddBox({-w - 10, -8, z0 - 30 - g}, {w + 10, 8, z0 - 4 - g}, k);
        scene.Mesh(name, std::move(post), "Planks01_" + name + "_1", {64});
    }
}

void Jetty(SceneAssembler& scene) {
    const float k = 1.0f / 150;
    LitMaterial(scene, "Planks01_Jetty01_1", "Planks01.jpg");
    scene.Object("Jetty01", "", Translation({-330, 500, 0}));
    MeshBuilder m;
    const float deck = kWaterLevel + 32;
    // The deck is 120 wide, 420 long northward from the node and 6 thick, its top 32 above the
    // water; the node sits at z = 0, so local heights are world heights.
    m.AddBox({-60, 0, deck - 6}, {60, 420, deck}, k);
    // Six 12 × 12 piles in three pairs, reaching from z = -300 up to the deck's underside.
    for (float y : {20.0f, 200.0f, 380.0f})
        for (float x : {-55.0f, 55.0f})
            m.AddBox({x - 6, y - 6, -300}, {x + 6, y + 6, deck - 6}, k, true);
    scene.Mesh("Jetty01", std::move(m), "Planks01_Jetty01_1", {128});
}

void Boat(SceneAssembler& scene) {
    LitMaterial(scene, "Planks01_Boat_01_1", "Planks01.jpg", true);
    // The boat rocks gently at its mooring: 41 keys over 4000 units, the
    // last equal to the first.
    const Vec3 at{-160, 620, kWaterLevel - 6};
    std::vector<TransformKey> keys;
    // i runs 0..40, so key 40 at time 4000 repeats key 0's pose (every sine has gone a whole
    // number of periods), and the loop closes without a jump.
    for (int i = 0; i <= 40; ++i) {
        const float p = 2 * kPi * i / 40;
        D3DXMATRIX roll, pitch;
        D3DXMatrixRotationY(&roll, 0.035f * std::sin(p));
        D3DXMatrixRotationX(&pitch, 0.015f * std::sin(2 * p + 1));
        // In row-vector order, roll and pitch act in the boat's own frame first, then the heading
        // of about 0.35 rad about z, then the mooring point with a bob of ±2 units at twice the
        // rocking rate.
        const D3DXMATRIX m = roll * pitch * RotationZ(0.35f + 0.02f * std::sin(p + 0.5f)) *
                             Translation(at + Vec3{0, 0, 2.0f * std::sin(2 * p)});
        keys.push_back({DWORD(i * 100), m});
    }
    scene.Object("Boat_01", "", keys);
    MeshBuilder m;
    const float k = 1.0f / 120;
    // Hull cross-sections along y: half width and keel depth.
    const float ys[5] = {-190, -110, 0, 110, 200};
    const float hw[5] = {35, 60, 68, 58, 8};
    const float keel[5] = {-8, -26, -30, -26, -4};
    const float top = 28;
    // Each of the four bays between sections adds one quad per side, from the keel line up to the
    // gunwale; v follows y at 1/120 per unit, and u spans 0–0.5 on the west side and 0.5–1 on the
    // east.
    for (int i = 0; i < 4; ++i) {
        const Vec3 la{-hw[i], ys[i], top}, lb{-hw[i + 1], ys[i + 1], top};
        const Vec3 ka{0, ys[i], keel[i]}, kb{0, ys[i + 1], keel[i + 1]};
        const Vec3 ra{hw[i], ys[i], top}, rb{hw[i + 1], ys[i + 1], top};
        const float v0 = ys[i] * k, v1 = ys[i + 1] * k;
        m.AddQuad({ka, kb, lb, la}, {{0, v0}, {0, v1}, {0.5f, v1}, {0.5f, v0}}); // west outside
        m.AddQuad({ra, rb, kb, ka}, {{0.5f, v0}, {0.5f, v1}, {1, v1}, {1, v0}}); // east outside
    }
    // The transom and two thwarts.
    m.AddQuad({{-hw[0], ys[0], top}, {0, ys[0], keel[0]}, {hw[0], ys[0], top}, {0, ys[0], top}},
              {{0, 0}, {0.5f, 0.3f}, {1, 0}, {0.5f, 0}});
    // Two thwarts 4 thick at z 10–14, across the hull at y -60 to -35 and 60 to 85.
    m.AddBox({-60, -60, 10}, {60, -35, 14}, k);
    m.AddBox({-55, 60, 10}, {55, 85, 14}, k);
    scene.Mesh("Boat_01", std::move(m), "Planks01_Boat_01_1", {64});
}

void Fence(SceneAssembler& scene) {
    const float k = 1.0f / 150;
    // The fence runs from (620, 1600) to (1500, 500) in two halves, each its own node and
    // material; the node is the identity, so vertices are in world coordinates.
    const Vec3 a{620, 1600, 0}, b{1500, 500, 0};
    for (int seg = 0; seg < 2; ++seg) {
        const std::string name = Numbered("Fence", seg + 1);
        LitMaterial(scene, "Planks01_" + name + "_1", "Planks01.jpg", true);
        scene.Object(name, "", Identity());
        MeshBuilder m;
        const Vec3 p0 = Lerp(a, b, seg * 0.5f), p1 = Lerp(a, b, seg * 0.5f + 0.5f);
        // side is the horizontal normal to the run, 3 units long, so the rails sit 3 units either
        // side of the posts' centre line.
        const Vec3 dir = Normalize(p1 - p0), side{-dir.y * 3, dir.x * 3, 0};
        // Five posts per half, sunk 5 units and 120 tall; the post at the shared midpoint is built
        // in both halves.
        for (int i = 0; i <= 4; ++i) {
            const Vec3 p = Lerp(p0, p1, i / 4.0f);
            const float g = GroundHeight(p.x, p.y) - 5;
            m.AddBox({p.x - 6, p.y - 6, g}, {p.x + 6, p.y + 6, g + 120}, k, true);
        }
        // Two rails 12 tall whose bottoms sit 55 and 100 above the ground at each end; each is one
        // straight quad between the end heights, so it does not follow the ground between posts,
        // and u spans the run's length at 1/150 per unit.
        for (float h : {55.0f, 100.0f}) {
            const float g0 = GroundHeight(p0.x, p0.y) - 5 + h,
                        g1 = GroundHeight(p1.x, p1.y) - 5 + h;
            const Vec3 q0{p0.x, p0.y, g0}, q1{p1.x, p1.y, g1};
            const float len = Length(p1 - p0) * k;
            m.AddQuad(
                {q0 - side, q1 - side, q1 - side + Vec3{0, 0, 12}, q0 - side + Vec3{0, 0, 12}},
                {{0, 0.1f}, {len, 0.1f}, {len, 0}, {0, 0}});
            // The far face lists its ends in the opposite order, so it faces away from the near
            // face.
            m.AddQuad(
                {q1 + side, q0 + side, q0 + side + Vec3{0, 0, 12}, q1 + side + Vec3{0, 0, 12}},
                {{0, 0.1f}, {len, 0.1f}, {len, 0}, {0, 0}});
        }
        scene.Mesh(name, std::move(m), "Planks01_" + name + "_1", {64});
    }
}

void Barrels(SceneAssembler& scene) {
    const Vec3 spots[3] = {{-470, 1000, 0}, {-480, 1090, 0}, {-540, 1040, 0}};
    for (int i = 0; i < 3; ++i) {
        const std::string name = Numbered("Barrel", i + 1);
        LitMaterial(scene, "Barrel01_" + name + "_1", "Barrel01.jpg");
        const Vec3 p = spots[i];
        // The barrel's node sits 2 units below the ground at its spot.
        scene.Object(name, "", Translation({p.x, p.y, GroundHeight(p.x, p.y) - 2}));
        MeshBuilder m;
        // Two tubes meet at z = 45 with radius 31 and taper to 26 at the foot and top, giving a
        // bulged barrel 90 tall.
        m.AddTube({0, 0, 0}, {0, 0, 45}, 26, 31, 12, 1, 1.0f / 90);
        m.AddTube({0, 0, 45}, {0, 0, 90}, 31, 26, 12, 1, 1.0f / 90, true);
        scene.Mesh(name, std::move(m), "Barrel01_" + name + "_1", {64});
    }
}

void BankRocks(SceneAssembler& scene) {
    const struct {
        float x, y, r, h;
    } rocks[] = {{-600, -640, 70, 45},    {-950, 260, 90, 60},    {560, -700, 60, 35},
                 {900, 340, 80, 50},      {-1120, -120, 110, 80}, {-1130, -380, 95, 60},
                 {-1830, -420, 130, 120}, {-1850, 40, 140, 150},  {120, 800, 70, 40},
                 {480, 700, 75, 45}};
    // Seeds 7, 14, … 70 give each rock its own shape, and each rock gets its own material name.
    int i = 1;
    for (const auto& r : rocks) {
        const std::string name = Numbered("BankStone", i);
        const std::string mat = "Rock01_" + name + "_1";
        LitMaterial(scene, mat, "Rock01.jpg");
        scene.Object(name, "", Translation({r.x, r.y, GroundHeight(r.x, r.y)}));
        scene.Mesh(name, Rock(r.r, r.h, uint32_t(i * 7), 2), mat, {32});
        ++i;
    }
}

void ReedBeds(SceneAssembler& scene) {
    CutoutMaterial(scene, "Reeds01", "Reeds01.jpg");
    const Vec3 spots[] = {{-820, -420, 0}, {-880, 330, 0}, {700, -560, 0}, {920, 150, 0},
                          {-300, -790, 0}, {150, -800, 0}, {-700, 560, 0}, {640, 560, 0}};
    int i = 1;
    for (const Vec3& p : spots) {
        // i is incremented here, so reed bed n uses an angle offset of 0.3 × (n + 1) below.
        const std::string name = Numbered("Reeds", i++);
        scene.Object(name, "",
                     Translation({p.x, p.y, std::max(GroundHeight(p.x, p.y), kWaterLevel - 20)}));
        MeshBuilder m;
        // Three crossed cards 160 wide and 150 tall at 60° steps; v runs from 1 at the foot to 0
        // at the top.
        for (int c = 0; c < 3; ++c) {
            const float a = kPi * c / 3 + 0.3f * i;
            const Vec3 d{std::cos(a) * 80, std::sin(a) * 80, 0};
            m.AddQuad({Vec3{} - d, d, d + Vec3{0, 0, 150}, Vec3{0, 0, 150} - d},
                      {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        }
        scene.Mesh(name, std::move(m), "Reeds01", {}, false);
    }
}

} // namespace

// The helpers share no state; each adds its own materials, nodes and meshes.
void AddYard(SceneAssembler& scene) {
    Flume(scene);
    Jetty(scene);
    Boat(scene);
    Fence(scene);
    Barrels(scene);
    BankRocks(scene);
    ReedBeds(scene);
}

} // namespace scenegen
