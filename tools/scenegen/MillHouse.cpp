// The mill house: stone ground floor, timber upper floor, shingle roof with
// gables, chimney, door and windows.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

namespace scenegen {

using namespace layout;

void AddMillHouse(SceneAssembler& scene) {
    // AddBox multiplies world units by k, so 300 units of wall make one repeat and a 600-unit face
    // spans u from 0 to 2.
    const float k = 1.0f / 300; // one texture repeat per 3 m
    LitMaterial(scene, "Stone01_MillStone01_1", "Stone01.jpg");
    scene.Object("MillStone01", "", Identity());
    MeshBuilder stone;
    stone.AddBox({kHouseMinX, kHouseMinY, kHouseBase}, {kHouseMaxX, kHouseMaxY, kStoneTop}, k,
                 true);
    // {128}: one bake of a 128-texel light map. By Mesh's defaults the mesh also casts shadows, in
    // the static group.
    scene.Mesh("MillStone01", std::move(stone), "Stone01_MillStone01_1", {128});

    LitMaterial(scene, "Planks01_MillWall01_1", "Planks01.jpg");
    scene.Object("MillWall01", "", Identity());
    MeshBuilder wall;
    const float o = 6; // the timber floor juts out a little
    // The timber box starts where the stone one ends, is grown by o in x and y, and also has no
    // bottom face.
    wall.AddBox({kHouseMinX - o, kHouseMinY - o, kStoneTop},
                {kHouseMaxX + o, kHouseMaxY + o, kTimberTop}, k, true);
    // Gables (east and west), triangles under the ridge.
    const float midY = (kHouseMinY + kHouseMaxY) / 2;
    for (float x : {kHouseMinX - o, kHouseMaxX + o}) {
        // East is told by the sign of x, so this relies on kHouseMaxX + o being positive and
        // kHouseMinX - o not.
        const bool east = x > 0;
        const Vec3 a{x, kHouseMinY - o, kTimberTop}, b{x, kHouseMaxY + o, kTimberTop},
            c{x, midY, kRidge};
        const float w = (kHouseMaxY - kHouseMinY + 2 * o) * k, h = (kRidge - kTimberTop) * k;
        // Swapping a and b on the west keeps each gable counter-clockwise seen from outside,
        // facing +x east and -x west. The apex gets u = w/2, v = 0.
        if (east)
            wall.AddTriangle(a, b, c, {0, h}, {w, h}, {w / 2, 0});
        else
            wall.AddTriangle(b, a, c, {0, h}, {w, h}, {w / 2, 0});
    }
    scene.Mesh("MillWall01", std::move(wall), "Planks01_MillWall01_1", {128});

    LitMaterial(scene, "Shingles01_MillRoof01_1", "Shingles01.jpg", true);
    scene.Object("MillRoof01", "", Identity());
    MeshBuilder roof;
    // The roof overhangs the walls by ov on all four sides, and its eaves sit 25 units below the
    // top of the timber walls.
    const float ov = 45, eave = kTimberTop - 25;
    const float x0 = kHouseMinX - ov, x1 = kHouseMaxX + ov, y0 = kHouseMinY - ov,
                y1 = kHouseMaxY + ov;
    const float slope = 1.0f / 250;
    // Slope length, eave to ridge, in texture units. midY is halfway between y0 and y1, so the
    // north slope has the same length and reuses it.
    const float lenS = Length(Vec3{0, midY - y0, kRidge - eave}) * slope;
    // South slope then north slope, shingle rows running down (v grows down).
    roof.AddQuad({{x0, y0, eave}, {x1, y0, eave}, {x1, midY, kRidge}, {x0, midY, kRidge}},
                 {{0, lenS}, {(x1 - x0) * slope, lenS}, {(x1 - x0) * slope, 0}, {0, 0}});
    // Starting at x1 mirrors the south quad, so this one faces north and up.
    roof.AddQuad({{x1, y1, eave}, {x0, y1, eave}, {x0, midY, kRidge}, {x1, midY, kRidge}},
                 {{0, lenS}, {(x1 - x0) * slope, lenS}, {(x1 - x0) * slope, 0}, {0, 0}});
    scene.Mesh("MillRoof01", std::move(roof), "Shingles01_MillRoof01_1", {128});

    LitMaterial(scene, "Stone01_Chimney01_1", "Stone01.jpg");
    scene.Object("Chimney01", "", Translation({-330, 1330, kTimberTop}));
    // BaseBox's origin is the centre of its base, so the 76 × 76 × 300 chimney stands on the
    // timber walls' top; k * 2 repeats its texture twice as often.
    scene.Mesh("Chimney01", BaseBox({38, 38, 150}, k * 2), "Stone01_Chimney01_1", {64});

    LitMaterial(scene, "Door01_MillDoor01_1", "Door01.jpg");
    scene.Object("MillDoor01", "", Identity());
    MeshBuilder door;
    // The door lies 1.5 units in front of the south stone face, off its plane. Its u runs from 0.1
    // to 0.9.
    const float dy = kHouseMinY - 1.5f;
    door.AddQuad({{-250, dy, -140}, {-150, dy, -140}, {-150, dy, 70}, {-250, dy, 70}},
                 {{0.1f, 1}, {0.9f, 1}, {0.9f, 0}, {0.1f, 0}});
    scene.Mesh("MillDoor01", std::move(door), "Door01_MillDoor01_1", {32});

    // Windows: two on the south front upstairs, one downstairs, one east.
    const struct {
        const char* name;
        Vec3 a, b; // lower-left and upper-right corners on the wall
    } windows[] = {
        {"MillWindow01", {-380, kHouseMinY - o - 1.5f, 230}, {-290, kHouseMinY - o - 1.5f, 320}},
        {"MillWindow02", {30, kHouseMinY - o - 1.5f, 230}, {120, kHouseMinY - o - 1.5f, 320}},
        {"MillWindow03", {-60, kHouseMinY - 1.5f, -30}, {30, kHouseMinY - 1.5f, 60}},
        {"MillWindow04", {kHouseMaxX + o + 1.5f, 1330, 230}, {kHouseMaxX + o + 1.5f, 1410, 310}},
    };
    for (const auto& w : windows) {
        // Each window gets its own material, because Finish raises an error when two meshes bake
        // into one material.
        const std::string mat = std::string("Window01_") + w.name + "_1";
        LitMaterial(scene, mat, "Window01.jpg");
        scene.Object(w.name, "", Identity());
        MeshBuilder m;
        // Equal y means a window on the south front, a quad in x and z facing -y. Otherwise it
        // lies on the east wall at x = a.x, facing +x.
        if (w.a.y == w.b.y)
            m.AddQuad({{w.a.x, w.a.y, w.a.z},
                       {w.b.x, w.a.y, w.a.z},
                       {w.b.x, w.a.y, w.b.z},
                       {w.a.x, w.a.y, w.b.z}},
                      {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        else
            m.AddQuad({{w.a.x, w.a.y, w.a.z},
                       {w.a.x, w.b.y, w.a.z},
                       {w.a.x, w.b.y, w.b.z},
                       {w.a.x, w.a.y, w.b.z}},
                      {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        scene.Mesh(w.name, std::move(m), mat, {32});
    }
}

} // namespace scenegen
