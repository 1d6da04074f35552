// The sky dome, the cloud layer and the sun's disc: unlit, white emissive,
// excluded from the scene's ambient colour.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>

namespace scenegen {

using namespace layout;

namespace {

// A dome of radius r from elevation el0 to the zenith; u is the azimuth
// clockwise from north (u = 0.25 east), v runs from the zenith (0) to el0.
MeshBuilder Dome(float r, float el0, float flatten, float uRep, float vRep) {
    MeshBuilder m;
    m.AddGrid(
        32, 12,
        [=](float s, float t) {
            const float az = 2 * kPi * s, el = el0 + (kPi / 2 - el0) * (1 - t);
            return Vec3{r * std::cos(el) * std::sin(az), r * std::cos(el) * std::cos(az),
                        r * flatten * std::sin(el)};
        },
        [=](float s, float t) {
            return Uv{s * uRep, t * vRep};
        });
    return m;
}

MaterialDesc Unlit(SceneAssembler& scene, const std::string& name, const std::string& image) {
    MaterialDesc m;
    m.name = name;
    m.diffuse = UseImage(scene, image);
    m.emissive = true;
    m.twoSided = true;
    return m;
}

} // namespace

void AddSky(SceneAssembler& scene) {
    scene.Material(Unlit(scene, "sky", "Sky01.jpg"));
    scene.Object("sky", "", Translation({0, 200, -3000}));
    scene.Mesh("sky", Dome(120000, -0.03f, 0.6f, 1, 1), "sky", {}, false);

    MaterialDesc cloud = Unlit(scene, "cloud1", "Cloud01.jpg");
    cloud.alpha = UseImage(scene, "Cloud01_A.jpg");
    scene.Material(cloud);
    scene.Object("cloud1", "", Translation({0, 200, -2000}));
    scene.Mesh("cloud1", Dome(95000, 0.06f, 0.35f, 4, 2), "cloud1", {}, false);

    // The sun's disc, facing the clearing along the sun's direction, inside
    // the cloud layer (which meets that direction about 670 m out): it is
    // drawn after the scene against the depth the clouds leave.  Its image
    // is bright on black and its alpha the image's luminance, so that the
    // black around the disc adds nothing and blends away alike.
    MaterialDesc sunMaterial = Unlit(scene, "Sun01", "Sun01.jpg");
    sunMaterial.slot = MapSlot::DiffuseAlpha;
    scene.Material(sunMaterial);
    const Vec3 d = kToSun;
    const Vec3 right = Normalize(Cross(d, {0, 0, 1})), up = Cross(right, d);
    scene.Object("Sun01", "", Basis(right, up, d * -1.0f, d * 55000));
    MeshBuilder sun;
    const float h = 2200;
    sun.AddQuad({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    scene.Mesh("Sun01", std::move(sun), "Sun01", {}, false);
}

} // namespace scenegen
