// The water: the pond surface "Water01", the lower pool "Waterlight02", a
// patch of light on the water under the wheel, the falling sheets, the mist
// where the main fall lands, the wet stones and the foam, and the dummies
// that mark ripple centres, spray emitters, sound sources and a metre.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>

namespace scenegen {

using namespace layout;

namespace {

// The pond's rectangle; its vertices lie in world x and y (the node sits at
// x = y = 0) so that the foam, built the same way, shares its coordinates.
constexpr float kWaterMinX = -1060, kWaterMaxX = 1060, kWaterMinY = -860, kWaterMaxY = 1260;
// Cells of about 20 units, three per 62-unit wave; a mesh holds at most
// 65,535 indices.
constexpr int kWaterCellsX = 104, kWaterCellsY = 104;

MeshBuilder FlatGrid(float x0, float y0, float x1, float y1, int nx, int ny, float z, float uRep,
                     float vRep) {
    MeshBuilder m;
    m.AddGrid(
        nx, ny,
        [=](float s, float t) {
            return Vec3{x0 + (x1 - x0) * s, y0 + (y1 - y0) * t, z};
        },
        [=](float s, float t) {
            return Uv{s * uRep, (1 - t) * vRep};
        });
    return m;
}

// A falling sheet along a centre line from top to bottom, `width` wide
// across `across`, with the node's origin at the foot.
MeshBuilder Sheet(const std::vector<Vec3>& line, Vec3 across, float width, int segsAcross,
                  float vRepeat) {
    MeshBuilder m;
    const int n = int(line.size()) - 1;
    m.AddGrid(
        segsAcross, n * 3,
        [&](float s, float t) {
            const float f = t * n;
            const int i = std::min(int(f), n - 1);
            const Vec3 c = Lerp(line[i], line[i + 1], f - i);
            return c + across * ((s - 0.5f) * width);
        },
        [&](float s, float t) {
            return Uv{s, t * vRepeat};
        });
    return m;
}

// One of the upright cards of a mist veil, `width` wide and `height` tall
// (from a little below the node's origin, so that its foot never shows),
// turned by `angle` about the vertical axis.  Several cross at the axis
// like the pages of an open book; their image fades out at every edge, so
// no card shows an outline from any side.
MeshBuilder MistCard(float width, float height, float angle, int segsAcross, int segsUp) {
    const Vec3 across{std::cos(angle), std::sin(angle), 0};
    MeshBuilder m;
    m.AddGrid(
        segsAcross, segsUp,
        [=](float s, float t) {
            return across * ((s - 0.5f) * width) + Vec3{0, 0, height * (1 - t) - 20};
        },
        [=](float s, float t) {
            return Uv{s, t};
        });
    return m;
}

void WaterMaterial(SceneAssembler& scene, const std::string& name, const std::string& colour,
                   const std::string& alpha, bool twoSided) {
    MaterialDesc m;
    m.name = name;
    m.diffuse = UseImage(scene, colour, alpha.empty() ? 0 : 0x2);
    if (!alpha.empty())
        m.alpha = UseImage(scene, alpha);
    m.twoSided = twoSided;
    scene.Material(m);
}

// Keeps an irregular oval of radii (rx, ry) round c (in the mesh's own
// coordinates) of a flat patch, so that foam and light end in a natural
// outline rather than the grid's straight edges.
MeshBuilder::Field Oval(float cx, float cy, float rx, float ry) {
    return [=](const Vec3& p) {
        const float dx = (p.x - cx) / rx, dy = (p.y - cy) / ry;
        const float a = std::atan2(dy, dx);
        const float edge = 1 + 0.12f * std::sin(3 * a + 0.7f) + 0.07f * std::sin(7 * a + 2.1f);
        return edge - std::sqrt(dx * dx + dy * dy);
    };
}

void Dummy(SceneAssembler& scene, const std::string& name, Vec3 at) {
    scene.Object(name, "", Translation(at));
}

} // namespace

void AddWater(SceneAssembler& scene) {
    // The pond: its diffuse map is the pond bed seen through the water,
    // spanning the surface once.
    {
        MaterialDesc m;
        m.name = "Water01";
        m.diffuse = UseImage(scene, "PondBed01.jpg", 0x28);
        scene.Material(m);
        scene.Object("Water01", "", Translation({0, 0, kWaterLevel}));
        scene.Mesh("Water01",
                   FlatGrid(kWaterMinX, kWaterMinY, kWaterMaxX, kWaterMaxY, kWaterCellsX,
                            kWaterCellsY, 0, 1, 1),
                   "Water01", {}, false);
    }
    // The lower pool, drawn as the second (plain) pond with light playing on it.
    {
        MaterialDesc m;
        m.name = "Waterlight 02";
        m.slot = MapSlot::DiffuseAlpha;
        m.diffuse = UseImage(scene, "Pool01.jpg");
        m.twoSided = false;
        scene.Material(m);
        const Vec3 c = kLowerPoolCentre;
        scene.Object("Waterlight02", "", Translation(c));
        // Only where the bed lies below the surface (with a margin under
        // the bank), so that its tint never lies on the meadow.
        const MeshBuilder::Field overBed = [c](const Vec3& p) {
            return c.z + 12 - GroundHeight(p.x + c.x, p.y + c.y);
        };
        scene.Mesh("Waterlight02",
                   FlatGrid(-kLowerRadiusX - 60, -kLowerRadiusY - 60, kLowerRadiusX + 60,
                            kLowerRadiusY + 60, 24, 20, 0, 4, 3.2f)
                       .Clipped({overBed}),
                   "Waterlight 02", {}, false);
    }
    // Light reflected from the churning water under the wheel.
    {
        MaterialDesc m;
        m.name = "Waterlight 01";
        m.slot = MapSlot::DiffuseAlpha;
        m.diffuse = UseImage(scene, "Caustics01.jpg");
        scene.Material(m);
        scene.Object("Waterlight01", "",
                     Translation({kMainFallFoot.x, kMainFallFoot.y + 60, kWaterLevel + 1}));
        scene.Mesh(
            "Waterlight01",
            FlatGrid(-120, -160, 120, 160, 12, 16, 0, 1.5f, 2).Clipped({Oval(0, 0, 110, 145)}),
            "Waterlight 01", {}, false);
    }

    WaterMaterial(scene, "Waterfall01", "Waterfall01.jpg", "Waterfall01_A.jpg", true);
    // The main fall: from the flume's end over the top of the wheel, round
    // its south side, then leaning away from the wheel into the pond.  It sways
    // by a few units, so its vertices may lie close together.
    {
        std::vector<Vec3> line;
        const Vec3 foot = kMainFallFoot;
        const Vec3 c = kWheelCentre;
        // Clear of the blade tips, which pass within 8 units of the rim.
        const float r = kWheelRadius + 20;
        for (int i = 0; i <= 6; ++i) {
            const float a = kPi / 2 - (kPi / 2 - 0.25f) * i / 6; // from the top towards the south
            line.push_back(Vec3{c.x, c.y - r * std::cos(a), c.z + r * std::sin(a)} - foot);
        }
        const Vec3 last = line.back();
        for (int i = 1; i <= 4; ++i)
            line.push_back(
                Vec3{last.x, last.y * (1 - i / 4.0f), last.z * (1 - i / 4.0f) - 4.0f * i / 4.0f});
        scene.Object("Waterfall04", "", Translation(foot));
        scene.Mesh("Waterfall04", Sheet(line, {1, 0, 0}, 62, 6, 3), "Waterfall01", {}, false);
    }
    // Mist rising where the main fall lands.  Its sway throws each vertex
    // about a metre, so it is a coarse, faint veil whose few vertices lie
    // farther apart than that: the jitter reads as churning spray.
    {
        WaterMaterial(scene, "Mist01", "Mist01.jpg", "Mist01_A.jpg", true);
        scene.Object("Waterfall0", "", Translation(kMainFallFoot + Vec3{0, -40, 0}));
        for (int k = 0; k < 3; ++k)
            scene.Mesh("Waterfall0", MistCard(380, 260, kPi * k / 3, 3, 2), "Mist01", {}, false);
    }
    // The second fall, down the rock step into the lower pool.
    {
        const Vec3 foot = kSecondFallFoot;
        const float top = GroundHeight(-1900, -200) + 5;
        const std::vector<Vec3> line = {{-150, 0, top - foot.z},
                                        {-95, 0, top - foot.z - 15},
                                        {-60, 0, (top - foot.z) * 0.55f},
                                        {-30, 0, (top - foot.z) * 0.2f},
                                        {0, 0, -4}};
        scene.Object("Waterfall02", "", Translation(foot));
        scene.Mesh("Waterfall02", Sheet(line, {0, 1, 0}, 120, 8, 2), "Waterfall01", {}, false);
    }
    // A trickle over the bank rocks into the pond's west end.
    {
        const Vec3 foot = kTrickleFoot;
        const std::vector<Vec3> line = {{-110, 0, 45}, {-60, 0, 35}, {-25, 0, 12}, {0, 0, -3}};
        scene.Object("Waterfall03", "", Translation(foot));
        scene.Mesh("Waterfall03", Sheet(line, {0, 1, 0}, 50, 4, 1), "Waterfall01", {}, false);
    }
    // Wet stones where the water lands.
    const struct {
        const char* name;
        Vec3 at;
        float r, h;
    } stones[] = {{"Waterstone01", kMainFallFoot + Vec3{40, -40, -25}, 60, 45},
                  {"Waterstone02", kTrickleFoot + Vec3{-30, 50, -20}, 55, 40},
                  {"Waterstone03", kSecondFallFoot + Vec3{-50, -90, -20}, 70, 55}};
    uint32_t seed = 41;
    for (const auto& s : stones) {
        const std::string mat = std::string("WetRock01_") + s.name + "_1";
        LitMaterial(scene, mat, "WetRock01.jpg");
        scene.Object(s.name, "", Translation(s.at));
        scene.Mesh(s.name, Rock(s.r, s.h, seed++, 1.5f), mat, {32});
    }
    // Foam floating round both feet: flat patches at local height 1, so
    // that the pond's surface modifier carries them on its waves, in the
    // pond's own x and y.
    WaterMaterial(scene, "Pena 01", "Foam01.jpg", "Foam01_A.jpg", false);
    WaterMaterial(scene, "Pena 02", "Foam02.jpg", "Foam02_A.jpg", false);
    scene.Object("Pena01", "", Translation({0, 0, kWaterLevel + 1}));
    scene.Mesh("Pena01",
               FlatGrid(kMainFallFoot.x - 200, kMainFallFoot.y - 320, kMainFallFoot.x + 160,
                        kMainFallFoot.y + 80, 18, 20, 1, 1.5f, 1.7f)
                   .Clipped({Oval(kMainFallFoot.x - 20, kMainFallFoot.y - 120, 170, 190)}),
               "Pena 01", {}, false);
    scene.Object("Pena02", "", Translation({0, 0, kWaterLevel + 1}));
    scene.Mesh("Pena02",
               FlatGrid(kTrickleFoot.x + 10, kTrickleFoot.y - 200, kTrickleFoot.x + 330,
                        kTrickleFoot.y + 180, 16, 18, 1, 1.3f, 1.5f)
                   .Clipped({Oval(kTrickleFoot.x + 170, kTrickleFoot.y - 10, 150, 180)}),
               "Pena 02", {}, false);

    Dummy(scene, "Dummy_ripple01", kMainFallFoot);
    Dummy(scene, "Dummy_ripple02", kTrickleFoot);
    Dummy(scene, "Dummy_splash01", kMainFallFoot);
    Dummy(scene, "Dummy_splash02", kSecondFallFoot);
    Dummy(scene, "Dummy_sound01", kMainFallFoot + Vec3{0, 0, 120});
    Dummy(scene, "Dummy_sound02", kSecondFallFoot + Vec3{0, 0, 100});
    Dummy(scene, "Dummy_sound05", {0, 300, 400});
    Dummy(scene, "Dummy_meter01", {0, 0, 0});
    Dummy(scene, "Dummy_meter02", {100, 0, 0});
}

} // namespace scenegen
