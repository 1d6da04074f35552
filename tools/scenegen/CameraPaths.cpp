// The cameras: "Camera01", one closed flight of 243 keys over 5333 units,
// and the stationary views "Camera08", "Camera09" and "Camera16".
#include "tools/scenegen/Layout.h"
#include "tools/scenegen/Scenes.h"
#include "tools/scenegen/Transform.h"

#include <cmath>
#include <vector>

namespace scenegen {

using namespace layout;

namespace {

// The camera's world matrix: rows right, up, back (the camera looks along
// its local -z), eye.
D3DXMATRIX LookAt(Vec3 eye, Vec3 target) {
    const Vec3 f = Normalize(target - eye);
    const Vec3 r = Normalize(Cross(f, {0, 0, 1}));
    const Vec3 u = Cross(r, f);
    return Basis(r, u, f * -1.0f, eye);
}

// Left-handed perspective for the view's metres: 4:3, the horizontal field
// of view in degrees.
D3DXMATRIX Projection(float hfovDegrees) {
    const float aspect = 4.0f / 3.0f;
    const float fovy = 2 * std::atan(std::tan(hfovDegrees * kPi / 360) / aspect);
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, fovy, aspect, 0.25f, 1400.0f);
    return p;
}

// Closed Catmull-Rom curve through the points, at u in [0, 1].
Vec3 Loop(const std::vector<Vec3>& p, float u) {
    const int n = int(p.size());
    const float f = u * n;
    const int i = int(std::floor(f));
    const float t = f - i;
    auto at = [&](int k) { return p[((k % n) + n) % n]; };
    const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                   (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

} // namespace

void AddCameras(SceneAssembler& scene) {
    const float w = kWaterLevel;
    // Eye and look-at points of the flight, in order; the loop closes.
    const std::vector<Vec3> eyes = {
        {-150, -1450, w + 140},                         // across the pond towards the mill
        {250, -650, w + 110},   {560, 420, w + 120},    // beside the wheel
        {560, 860, w + 150},    {250, 520, w + 60},     // low over the water past the foam
        {-450, 150, w + 55},    {-850, -350, w + 80},   // the trickle and the second fall
        {-900, -900, w + 300},  {-200, -1900, w + 650}, // rising over the clearing
        {800, -1700, w + 450},
    };
    const std::vector<Vec3> targets = {
        {0, 1100, 0},      {300, 1100, -40},    {300, 1050, -60},   {280, 900, -140},
        {-300, 200, -160}, {-1000, -250, -150}, {-1700, -220, -80}, {-1500, -100, 0},
        {-600, 800, 0},    {-400, 900, 0},
    };
    std::vector<TransformKey> keys;
    for (int i = 0; i < 243; ++i) {
        const DWORD time = i < 242 ? DWORD(i * 22) : 5333;
        const float u = i < 242 ? float(time) / 5333.0f : 0.0f; // the last key is the first
        keys.push_back({time, LookAt(Loop(eyes, u), Loop(targets, u))});
    }
    scene.Camera("Camera01", keys, Projection(60));
    scene.Camera("Camera08", {{0, LookAt({-250, -1150, w + 170}, {40, 1050, 60})}}, Projection(58));
    scene.Camera("Camera09", {{0, LookAt({620, 620, w + 110}, {290, 1020, -60})}}, Projection(55));
    // Towards the low sun from the pond's east end, far enough from the
    // western trees that the sun stands clear above their crowns.
    scene.Camera("Camera16", {{0, LookAt({900, 100, w + 120}, {-1700, -650, 350})}},
                 Projection(62));
}

} // namespace scenegen
