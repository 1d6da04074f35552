/*
 * Assembles the main scene: the ground is built here, the mill, yard, wheel, water, sky and
 * cameras come from their own Add functions, then the environment is set and Finish runs with a
 * light setup. The ground is one grid sampled from layout::GroundHeight and cut three times by
 * sign fields into grass, path and bank meshes under a single object.
 */
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>

namespace scenegen {

// A box centred on the origin in x and y, standing on z = 0 and 2 * h.z tall; k is passed to
// AddBox as texture repeats per unit.
MeshBuilder BaseBox(Vec3 h, float k) {
    MeshBuilder m;
    m.AddBox({-h.x, -h.y, 0}, {h.x, h.y, 2 * h.z}, k);
    return m;
}

MeshBuilder Rock(float r, float height, uint32_t seed, float rep) {
    MeshBuilder m;
    // The seed only sets a phase, so different seeds give different lumps of the same shape
    // family.
    const float ph = float(seed % 97) * 0.37f;
    m.AddGrid(
        10, 5,
        [&](float s, float t) {
            const float a = 2 * kPi * s, el = (kPi / 2) * t;
            const float w =
                1 + 0.18f * std::sin(3 * a + ph) + 0.1f * std::sin(5 * a + 2 * ph + t * 3);
            // At s = 1 the angle terms of w are replaced by their exact values at 2π (sin(3a + ph)
            // becomes sin(ph)), so the last column matches the first and the seam closes without
            // rounding gaps.
            const float rr =
                s >= 1 ? 1 + 0.18f * std::sin(ph) + 0.1f * std::sin(2 * ph + t * 3) : w;
            // The top row collapses to one point, capping the dome.
            const float k = t >= 1 ? 0 : rr;
            return Vec3{r * k * std::cos(el) * std::cos(a), r * k * std::cos(el) * std::sin(a),
                        height * std::sin(el) - 0.15f * height};
        },
        [&](float s, float t) {
            return Uv{s * rep, t * rep * 0.5f};
        });
    return m;
}

void AddTerrain(SceneAssembler& scene) {
    LitMaterial(scene, "Grass01_Ground01_1", "Grass01.jpg");
    LitMaterial(scene, "Path01_Ground01_2", "Path01.jpg");
    LitMaterial(scene, "Bank01_Ground01_3", "Bank01.jpg");
    scene.Object("Ground01", "", Identity());
    // One grid, denser towards the clearing's middle (cells of about 33
    // units there, 130 at the rim), cut into meadow, paths and banks.
    MeshBuilder g;
    const float half = 3600, cx = 0, cy = 200;
    // Maps s in [0, 1] to [-1, 1] with slope 0.5 at the middle and 2 at the ends; with 110 cells
    // over 7200 units (about 65 each) that gives the 33 and 130 of the comment, and warp(1) = 1
    // puts the rim at ±3600 around (0, 200).
    const auto warp = [](float s) {
        const float u = 2 * s - 1;
        return 0.5f * u + 0.5f * u * u * u;
    };
    g.AddGrid(
        110, 110,
        [&](float s, float t) {
            const float x = cx + half * warp(s), y = cy + half * warp(t);
            return Vec3{x, y, layout::GroundHeight(x, y)};
        },
        [&](float s, float t) {
            // World-based coordinates, one repeat per 400 units, so the three pieces cut from this
            // grid tile without seams.
            return Uv{(cx + half * warp(s)) / 400, -(cy + half * warp(t)) / 400};
        });
    using layout::kBankTop, layout::kPathHalfWidth, layout::PathDistance;
    // aboveBank and bank are exact negatives, as are offPath and onPath, so each pair of pieces
    // shares the same cut line.
    const MeshBuilder::Field aboveBank = [](const Vec3& p) { return p.z - kBankTop; };
    const MeshBuilder::Field bank = [](const Vec3& p) { return kBankTop - p.z; };
    const MeshBuilder::Field offPath = [](const Vec3& p) {
        return PathDistance(p.x, p.y) - kPathHalfWidth;
    };
    const MeshBuilder::Field onPath = [](const Vec3& p) {
        return kPathHalfWidth - PathDistance(p.x, p.y);
    };
    scene.Mesh("Ground01", g.Clipped({aboveBank, offPath}), "Grass01_Ground01_1", {512});
    scene.Mesh("Ground01", g.Clipped({aboveBank, onPath}), "Path01_Ground01_2", {512});
    scene.Mesh("Ground01", g.Clipped({bank}), "Bank01_Ground01_3", {512});
}

SceneFileWriter MainScene() {
    SceneAssembler scene;
    AddTerrain(scene);
    AddMillHouse(scene);
    AddYard(scene);
    AddWaterWheel(scene);
    AddWater(scene);
    AddSky(scene);
    AddCameras(scene);
    scene.Environment(0x00FFD8A6, {"sky", "cloud1", "Sun01"});
    LightSetup light;
    light.toSun = layout::kToSun;
    // The sun direction comes from the layout, so the baked shadows and the scene agree on it.
    return scene.Finish(light);
}

} // namespace scenegen
