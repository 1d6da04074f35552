// A small float 3-vector for building geometry (world space: z up, 1 unit =
// 1 cm).
#pragma once

#include <cmath>

namespace scenegen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
constexpr Vec3 operator*(float k, Vec3 a) {
    return a * k;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Right-handed: Cross({1,0,0}, {0,1,0}) gives {0,0,1}.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalize(Vec3 a) {
    const float l = Length(a);
    // A zero-length input yields +z (world up) instead of dividing by zero, so the result is
    // always finite.
    return l > 0 ? a * (1.0f / l) : Vec3{0, 0, 1};
}
// t = 0 gives a and t = 1 gives b; t outside [0, 1] extrapolates along the same line.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

constexpr float kPi = 3.14159265358979f;

} // namespace scenegen
