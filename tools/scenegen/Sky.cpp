// The sky dome, the cloud layer and the sun's disc: unlit, white emissive,
// excluded from the scene's ambient colour.
#include "tools/scenegen/ImageCatalogue.h"
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <algorithm>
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

// The cloud layer: a flattened dome round its centre, the texture
// repeating kCloudURep times round it and kCloudVRep times up it.
constexpr Vec3 kCloudCentre{0, 200, -2000};
constexpr float kCloudRadius = 95000, kCloudFloor = 0.06f, kCloudFlatten = 0.35f;
constexpr float kCloudURep = 4, kCloudVRep = 2;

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
    scene.Object("cloud1", "", Translation(kCloudCentre));
    scene.Mesh("cloud1", Dome(kCloudRadius, kCloudFloor, kCloudFlatten, kCloudURep, kCloudVRep),
               "cloud1", {}, false);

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

imagegen::CloudGap SunGapInClouds() {
    // Where the ray from above the pond's middle along the sun's direction
    // leaves the dome: (p + t d) scaled to the unit sphere has length 1.
    const Vec3 d = Normalize(kToSun);
    const Vec3 p = Vec3{0, 0, kWaterLevel + 100} - kCloudCentre;
    const Vec3 k{1 / kCloudRadius, 1 / kCloudRadius, 1 / (kCloudRadius * kCloudFlatten)};
    const Vec3 ps{p.x * k.x, p.y * k.y, p.z * k.z}, ds{d.x * k.x, d.y * k.y, d.z * k.z};
    const float a = Dot(ds, ds), b = 2 * Dot(ps, ds), c = Dot(ps, ps) - 1;
    const float t = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    const Vec3 hit = p + d * t;
    // Every input here is a constant, so an optimising compiler works the
    // angles out itself, correctly rounded, where a sanitizer build calls the
    // library's single-precision functions, which may differ in the last bit
    // and change the cloud image.  In double precision both agree to far
    // below a float's resolution.
    const float el = float(std::asin(std::clamp(double(hit.z * k.z), -1.0, 1.0)));
    float az = float(std::atan2(double(hit.x), double(hit.y)));
    if (az < 0)
        az += 2 * kPi;
    // The dome's texture coordinates (see Dome) and the arc lengths of one
    // unit of u and of v there.
    const float span = kPi / 2 - kCloudFloor;
    const float s = az / (2 * kPi), tv = 1 - (el - kCloudFloor) / span;
    const float ring = kCloudRadius * float(std::cos(double(el)));
    const float meridian = float(std::hypot(double(kCloudRadius) * std::sin(double(el)),
                                            double(kCloudRadius * kCloudFlatten) *
                                                std::cos(double(el))));
    const float across = t * 8 * kPi / 180; // 8 degrees seen from the clearing
    imagegen::CloudGap gap;
    gap.u = s * kCloudURep - std::floor(s * kCloudURep);
    gap.v = tv * kCloudVRep - std::floor(tv * kCloudVRep);
    gap.ru = across * kCloudURep / (2 * kPi * ring);
    gap.rv = across * kCloudVRep / (span * meridian);
    return gap;
}

} // namespace scenegen
