/*
 * Signed distance functions for the shapes declared in Shapes.h, each negative inside, zero on the
 * outline and positive outside, in the units of the point given. The rotated shapes turn the point
 * into the shape's own frame by rotating it by -rotation about the centre. They share no state;
 * callers turn the results into pixels through Coverage and Stamp.
 */
#include "tools/imagegen/Shapes.h"

#include <algorithm>

namespace imagegen {

float DiscDistance(Vec2 p, Vec2 centre, float radius) {
    return Length(p - centre) - radius;
}

float RingDistance(Vec2 p, Vec2 centre, float radius, float halfWidth) {
    // Example: radius 10 and half width 2, a point 13 from the centre gives |13 - 10| - 2 = 1.
    return std::fabs(Length(p - centre) - radius) - halfWidth;
}

float HexagonDistance(Vec2 p, Vec2 centre, float innerRadius, float rotation) {
    // Fold into one sector of the hexagon and measure against its edge.
    Vec2 q = Rotate(p - centre, -rotation);
    // The hexagon is symmetric about both axes, so only the first quadrant is measured.
    q = {std::fabs(q.x), std::fabs(q.y)};
    constexpr float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
    // Reflects the point across the line whose normal is (kx, ky) when it lies on its negative
    // side, folding the quadrant into the sector whose edge is horizontal.
    const float d = 2.0f * std::min(kx * q.x + ky * q.y, 0.0f);
    q = {q.x - d * kx, q.y - d * ky};
    // kz is tan 30°, so the edge runs ±innerRadius·kz; clamping finds the nearest point on that
    // edge, and the sign comes from which side of the edge line the point is on.
    q.x -= std::clamp(q.x, -kz * innerRadius, kz * innerRadius);
    q.y -= innerRadius;
    const float len = Length(q);
    return q.y < 0 ? -len : len;
}

float RoundedBoxDistance(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius) {
    const Vec2 d = p - centre;
    const Vec2 q = {std::fabs(d.x) - halfSize.x + cornerRadius,
                    std::fabs(d.y) - halfSize.y + cornerRadius};
    const Vec2 outside = {std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The outside length is zero inside, where the second term gives the negative distance to the
    // nearer side.
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float EllipseDistance(Vec2 p, Vec2 centre, Vec2 radii, float rotation) {
    const Vec2 q = Rotate(p - centre, -rotation);
    const Vec2 n = {q.x / radii.x, q.y / radii.y};
    const float k = Length(n);
    // k is zero only at the centre, where the gradient is undefined; the smaller radius is the
    // exact depth there.
    if (k <= 0.0f)
        return -std::min(radii.x, radii.y);
    // First-order distance: the implicit function over its gradient length.
    const Vec2 g = {n.x / (radii.x * k), n.y / (radii.y * k)};
    // Example: radii (4, 2) and q = (8, 0) give n = (2, 0), k = 2, g = (0.25, 0), so the distance
    // is 1 / 0.25 = 4, exact on the axis.
    return (k - 1.0f) / std::max(Length(g), 1e-6f);
}

float TaperedSegmentDistance(Vec2 p, Vec2 a, Vec2 b, float ra, float rb) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    // The radius is taken at the nearest point on the axis, interpolated between ra and rb.
    return Length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

float LeafDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    // Two discs through both tips whose centres lie on the perpendicular
    // bisector, each the other's mirror; the leaf is their intersection.
    const Vec2 mid = (a + b) * 0.5f;
    const float half = Length(b - a) * 0.5f;
    // Coincident tips leave no leaf, so the distance is measured to the point.
    if (half <= 0.0f)
        return Length(p - a);
    // A width of half would give offset 0 and a plain disc, so it is kept just below. Example:
    // half 10 and w 4 give r = 14.5 and offset 10.5; sqrt(10.5² + 10²) = 14.5 reaches the tips,
    // and r - offset = 4 at the middle.
    const float w = std::min(halfWidth, half * 0.999f);
    const float r = (half * half + w * w) / (2.0f * w);
    const Vec2 axis = (b - a) * (1.0f / (2.0f * half));
    const Vec2 normal = {-axis.y, axis.x};
    const float offset = r - w;
    const float d1 = Length(p - (mid + normal * offset)) - r;
    const float d2 = Length(p - (mid - normal * offset)) - r;
    return std::max(d1, d2);
}

} // namespace imagegen
