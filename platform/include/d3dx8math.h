// D3DX 8 math: vectors, matrices, quaternions, planes and colours with the
// conventions of Direct3D: row vectors multiplied on the left (v * M), so a
// transform applied first stands first in a product; left-handed coordinate
// systems.  Every function writes its result through the out pointer and
// returns that pointer, which may equal an input pointer.
#pragma once

#include <cmath>
#include <cstring>

#include "d3d8types.h"

// A float constant, so expressions that use it stay in float arithmetic; D3DX_1BYPI is its
// reciprocal.
#define D3DX_PI ((FLOAT)3.141592654f)
#define D3DX_1BYPI ((FLOAT)0.318309886f)
// Multiplies by a precomputed float ratio. D3DXToRadian(90) is 90 × 0.0174533 ≈ 1.5708, and
// D3DXToDegree(D3DX_PI) is 180. The argument is parenthesised and evaluated once.
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

// Declared early because D3DXMatrixMultiply and D3DXQuaternionMultiply name these types, and the
// operators of both structs call those functions.
struct D3DXMATRIX;
struct D3DXQUATERNION;

// ---- 2-component vector ---------------------------------------------------------

struct D3DXVECTOR2 {
    // x and y are adjacent, which lets the FLOAT* conversions below expose the vector as a
    // two-element array.
    FLOAT x, y;

    // Defaulted, so a plain D3DXVECTOR2 v; leaves both components indeterminate, while D3DXVECTOR2
    // v{} sets them to zero.
    D3DXVECTOR2() = default;
    // Reads f[0] and f[1]. It is explicit, so a FLOAT* never turns into a vector implicitly.
    explicit D3DXVECTOR2(const FLOAT* f) : x(f[0]), y(f[1]) {}
    D3DXVECTOR2(FLOAT fx, FLOAT fy) : x(fx), y(fy) {}

    operator FLOAT*() { return &x; }
    operator const FLOAT*() const { return &x; }

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) { return x += v.x, y += v.y, *this; }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) { return x -= v.x, y -= v.y, *this; }
    D3DXVECTOR2& operator*=(FLOAT f) { return x *= f, y *= f, *this; }
    // Divides by multiplying with the reciprocal: (2, 4) / 2 becomes (2, 4) × 0.5 = (1, 2). A
    // divisor of 0 gives infinite components rather than an error, and results may differ from
    // true division in the last bit.
    D3DXVECTOR2& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return D3DXVECTOR2(-x, -y); }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x + v.x, y + v.y); }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return D3DXVECTOR2(x - v.x, y - v.y); }
    D3DXVECTOR2 operator*(FLOAT f) const { return D3DXVECTOR2(x * f, y * f); }
    D3DXVECTOR2 operator/(FLOAT f) const { return *this * (1.0f / f); }
    // Lets the scalar stand on the left, as in 2.0f * v.
    friend D3DXVECTOR2 operator*(FLOAT f, const D3DXVECTOR2& v) { return v * f; }

    // An exact comparison with no tolerance, so vectors that differ only by rounding compare
    // unequal.
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};
typedef D3DXVECTOR2* LPD3DXVECTOR2;

// ---- 3-component vector ---------------------------------------------------------

struct D3DXVECTOR3 : public D3DVECTOR {
    // The base D3DVECTOR supplies x, y and z and no members are added, so a D3DXVECTOR3 can be
    // passed wherever a D3DVECTOR is expected. As with D3DXVECTOR2, the defaulted constructor
    // leaves the components indeterminate.
    D3DXVECTOR3() = default;
    explicit D3DXVECTOR3(const FLOAT* f) : D3DVECTOR{f[0], f[1], f[2]} {}
    // Not explicit, so a D3DVECTOR converts to D3DXVECTOR3 silently in calls and assignments.
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    D3DXVECTOR3(FLOAT fx, FLOAT fy, FLOAT fz) : D3DVECTOR{fx, fy, fz} {}

    // Relies on D3DVECTOR's x, y and z being adjacent floats.
    operator FLOAT*() { return &x; }
    operator const FLOAT*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) { return x += v.x, y += v.y, z += v.z, *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
    D3DXVECTOR3& operator*=(FLOAT f) { return x *= f, y *= f, z *= f, *this; }
    D3DXVECTOR3& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return D3DXVECTOR3(-x, -y, -z); }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const {
        return D3DXVECTOR3(x + v.x, y + v.y, z + v.z);
    }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const {
        return D3DXVECTOR3(x - v.x, y - v.y, z - v.z);
    }
    D3DXVECTOR3 operator*(FLOAT f) const { return D3DXVECTOR3(x * f, y * f, z * f); }
    D3DXVECTOR3 operator/(FLOAT f) const { return *this * (1.0f / f); }
    friend D3DXVECTOR3 operator*(FLOAT f, const D3DXVECTOR3& v) { return v * f; }

    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};
typedef D3DXVECTOR3* LPD3DXVECTOR3;

// ---- 4-component vector ---------------------------------------------------------

struct D3DXVECTOR4 {
    // Four plain floats with no base, unlike D3DXVECTOR3. The same adjacency lets the FLOAT*
    // conversions expose all four components.
    FLOAT x, y, z, w;

    D3DXVECTOR4() = default;
    explicit D3DXVECTOR4(const FLOAT* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}
    D3DXVECTOR4(FLOAT fx, FLOAT fy, FLOAT fz, FLOAT fw) : x(fx), y(fy), z(fz), w(fw) {}

    operator FLOAT*() { return &x; }
    operator const FLOAT*() const { return &x; }

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& v) {
        return x += v.x, y += v.y, z += v.z, w += v.w, *this;
    }
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& v) {
        return x -= v.x, y -= v.y, z -= v.z, w -= v.w, *this;
    }
    D3DXVECTOR4& operator*=(FLOAT f) { return x *= f, y *= f, z *= f, w *= f, *this; }
    D3DXVECTOR4& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return D3DXVECTOR4(-x, -y, -z, -w); }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const {
        return D3DXVECTOR4(x + v.x, y + v.y, z + v.z, w + v.w);
    }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const {
        return D3DXVECTOR4(x - v.x, y - v.y, z - v.z, w - v.w);
    }
    D3DXVECTOR4 operator*(FLOAT f) const { return D3DXVECTOR4(x * f, y * f, z * f, w * f); }
    D3DXVECTOR4 operator/(FLOAT f) const { return *this * (1.0f / f); }
    friend D3DXVECTOR4 operator*(FLOAT f, const D3DXVECTOR4& v) { return v * f; }

    bool operator==(const D3DXVECTOR4& v) const {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};
typedef D3DXVECTOR4* LPD3DXVECTOR4;

// ---- 4x4 matrix -------------------------------------------------------------------

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1,
                                      const D3DXMATRIX* pM2);

// No members are added to D3DMATRIX; the static_assert after the struct checks the 16 × 4 = 64
// bytes. That is what lets the matrix be handed to SetTransform or copied as raw memory.
struct D3DXMATRIX : public D3DMATRIX {
    D3DXMATRIX() = default;
    // Copies 16 floats in row-major order: f[0] goes into _11, f[4] into _21 and f[15] into _44.
    explicit D3DXMATRIX(const FLOAT* f) { std::memcpy(&_11, f, sizeof(D3DMATRIX)); }
    D3DXMATRIX(const D3DMATRIX& mat) : D3DMATRIX(mat) {}
    // The arguments run row by row, with fRC being row R and column C, so f41, f42 and f43 fill
    // the fourth row.
    D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23,
               FLOAT f24, FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42,
               FLOAT f43, FLOAT f44) {
        _11 = f11, _12 = f12, _13 = f13, _14 = f14;
        _21 = f21, _22 = f22, _23 = f23, _24 = f24;
        _31 = f31, _32 = f32, _33 = f33, _34 = f34;
        _41 = f41, _42 = f42, _43 = f43, _44 = f44;
    }

    // Element access by 0-based row and column.
    FLOAT& operator()(UINT row, UINT col) { return m[row][col]; }
    // Row and column are not range-checked, so both must be 0 to 3.
    FLOAT operator()(UINT row, UINT col) const { return m[row][col]; }

    // _11 through _44 are laid out contiguously row by row, so the pointer exposes the matrix as a
    // 16-float array.
    operator FLOAT*() { return &_11; }
    operator const FLOAT*() const { return &_11; }

    // Computes this × mat. With row vectors, mat's transform is applied after the one the matrix
    // already holds.
    D3DXMATRIX& operator*=(const D3DXMATRIX& mat) {
        D3DXMatrixMultiply(this, this, &mat);
        return *this;
    }
    D3DXMATRIX& operator+=(const D3DXMATRIX& mat) {
        // Walks the 16 floats as one flat array starting at _11, relying on the layout the
        // static_assert checks.
        for (int i = 0; i < 16; ++i)
            (&_11)[i] += (&mat._11)[i];
        return *this;
    }
    D3DXMATRIX& operator-=(const D3DXMATRIX& mat) {
        for (int i = 0; i < 16; ++i)
            (&_11)[i] -= (&mat._11)[i];
        return *this;
    }
    D3DXMATRIX& operator*=(FLOAT f) {
        for (int i = 0; i < 16; ++i)
            (&_11)[i] *= f;
        return *this;
    }
    D3DXMATRIX& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXMATRIX operator+() const { return *this; }
    // Scales every element by −1 through operator*.
    D3DXMATRIX operator-() const { return *this * -1.0f; }
    // Builds this × mat in a fresh matrix. With row vectors, v × (A × B) applies A first and then
    // B.
    D3DXMATRIX operator*(const D3DXMATRIX& mat) const {
        D3DXMATRIX r;
        D3DXMatrixMultiply(&r, this, &mat);
        return r;
    }
    // Copies first and applies the compound operator to the copy, so both operands stay unchanged.
    D3DXMATRIX operator+(const D3DXMATRIX& mat) const { return D3DXMATRIX(*this) += mat; }
    D3DXMATRIX operator-(const D3DXMATRIX& mat) const { return D3DXMATRIX(*this) -= mat; }
    D3DXMATRIX operator*(FLOAT f) const { return D3DXMATRIX(*this) *= f; }
    D3DXMATRIX operator/(FLOAT f) const { return D3DXMATRIX(*this) /= f; }
    friend D3DXMATRIX operator*(FLOAT f, const D3DXMATRIX& mat) { return mat * f; }

    // Compares element by element with no tolerance and returns false at the first element that
    // differs.
    bool operator==(const D3DXMATRIX& mat) const {
        for (int i = 0; i < 16; ++i)
            if ((&_11)[i] != (&mat._11)[i])
                return false;
        return true;
    }
    bool operator!=(const D3DXMATRIX& mat) const { return !(*this == mat); }
};
typedef D3DXMATRIX* LPD3DXMATRIX;

// Guards the assumption that D3DXMATRIX adds nothing to D3DMATRIX's 16 floats. memcpy, the flat
// loops and the FLOAT* conversions all depend on it.
static_assert(sizeof(D3DXMATRIX) == 64);

// ---- quaternion -------------------------------------------------------------------

D3DXQUATERNION* WINAPI D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                              const D3DXQUATERNION* pQ2);

// x, y and z hold the vector part and w holds the scalar part, so the identity is (0, 0, 0, 1).
struct D3DXQUATERNION {
    FLOAT x, y, z, w;

    D3DXQUATERNION() = default;
    explicit D3DXQUATERNION(const FLOAT* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}
    D3DXQUATERNION(FLOAT fx, FLOAT fy, FLOAT fz, FLOAT fw) : x(fx), y(fy), z(fz), w(fw) {}

    operator FLOAT*() { return &x; }
    operator const FLOAT*() const { return &x; }

    D3DXQUATERNION& operator+=(const D3DXQUATERNION& q) {
        return x += q.x, y += q.y, z += q.z, w += q.w, *this;
    }
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& q) {
        return x -= q.x, y -= q.y, z -= q.z, w -= q.w, *this;
    }
    // The rotation of this quaternion followed by that of q.
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& q) {
        D3DXQuaternionMultiply(this, this, &q);
        return *this;
    }
    D3DXQUATERNION& operator*=(FLOAT f) { return x *= f, y *= f, z *= f, w *= f, *this; }
    D3DXQUATERNION& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXQUATERNION operator+() const { return *this; }
    D3DXQUATERNION operator-() const { return D3DXQUATERNION(-x, -y, -z, -w); }
    D3DXQUATERNION operator+(const D3DXQUATERNION& q) const {
        return D3DXQUATERNION(x + q.x, y + q.y, z + q.z, w + q.w);
    }
    D3DXQUATERNION operator-(const D3DXQUATERNION& q) const {
        return D3DXQUATERNION(x - q.x, y - q.y, z - q.z, w - q.w);
    }
    // Uses the same order as operator*=: this quaternion's rotation first, then q's.
    D3DXQUATERNION operator*(const D3DXQUATERNION& q) const {
        D3DXQUATERNION r;
        D3DXQuaternionMultiply(&r, this, &q);
        return r;
    }
    D3DXQUATERNION operator*(FLOAT f) const { return D3DXQUATERNION(x * f, y * f, z * f, w * f); }
    D3DXQUATERNION operator/(FLOAT f) const { return *this * (1.0f / f); }
    friend D3DXQUATERNION operator*(FLOAT f, const D3DXQUATERNION& q) { return q * f; }

    bool operator==(const D3DXQUATERNION& q) const {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
    bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};
typedef D3DXQUATERNION* LPD3DXQUATERNION;

// ---- plane: a x + b y + c z + d = 0 ------------------------------------------------

struct D3DXPLANE {
    // (a, b, c) is the plane's normal. With a unit normal, −d is the distance from the origin to
    // the plane, measured along that normal.
    FLOAT a, b, c, d;

    D3DXPLANE() = default;
    explicit D3DXPLANE(const FLOAT* f) : a(f[0]), b(f[1]), c(f[2]), d(f[3]) {}
    D3DXPLANE(FLOAT fa, FLOAT fb, FLOAT fc, FLOAT fd) : a(fa), b(fb), c(fc), d(fd) {}

    operator FLOAT*() { return &a; }
    operator const FLOAT*() const { return &a; }

    D3DXPLANE operator+() const { return *this; }
    // Negating all four coefficients keeps the same set of points but flips the normal, so
    // D3DXPlaneDotCoord changes sign for every point.
    D3DXPLANE operator-() const { return D3DXPLANE(-a, -b, -c, -d); }

    bool operator==(const D3DXPLANE& p) const {
        return a == p.a && b == p.b && c == p.c && d == p.d;
    }
    bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};
typedef D3DXPLANE* LPD3DXPLANE;

// ---- colour with float channels (1.0 = full intensity) -----------------------------

struct D3DXCOLOR {
    // The channels are declared r, g, b, a in the same order as D3DCOLORVALUE, which the
    // reinterpret_cast conversions below rely on; the static_assert after the struct checks only
    // the size.
    FLOAT r, g, b, a;

    D3DXCOLOR() = default;
    // Not explicit, so any D3DCOLOR converts silently. Alpha is read from the top byte, then red,
    // green and blue: 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128/255 ≈ 0.502.
    D3DXCOLOR(DWORD argb)
        : r(((argb >> 16) & 0xff) * (1.0f / 255.0f)), g(((argb >> 8) & 0xff) * (1.0f / 255.0f)),
          b((argb & 0xff) * (1.0f / 255.0f)), a(((argb >> 24) & 0xff) * (1.0f / 255.0f)) {}
    explicit D3DXCOLOR(const FLOAT* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}
    D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    D3DXCOLOR(FLOAT fr, FLOAT fg, FLOAT fb, FLOAT fa) : r(fr), g(fg), b(fb), a(fa) {}

    // Channels are clamped to [0, 1] and rounded to 8 bits.
    operator DWORD() const {
        // Packs the channels back in the same ARGB order. For example, (r 1, g 0.5, b 0, a 1)
        // gives g = 0.5 × 255 + 0.5 = 128, so the result is 0xFFFF8000.
        return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
    operator FLOAT*() { return &r; }
    operator const FLOAT*() const { return &r; }
    // Views the four floats as a D3DCOLORVALUE without copying, so writes through the result
    // change this colour.
    operator D3DCOLORVALUE*() { return reinterpret_cast<D3DCOLORVALUE*>(&r); }
    operator const D3DCOLORVALUE*() const { return reinterpret_cast<const D3DCOLORVALUE*>(&r); }
    operator D3DCOLORVALUE&() { return *reinterpret_cast<D3DCOLORVALUE*>(&r); }
    operator const D3DCOLORVALUE&() const { return *reinterpret_cast<const D3DCOLORVALUE*>(&r); }

    // The channel arithmetic does not clamp; values outside [0, 1] persist until the conversion to
    // DWORD.
    D3DXCOLOR& operator+=(const D3DXCOLOR& c) {
        return r += c.r, g += c.g, b += c.b, a += c.a, *this;
    }
    D3DXCOLOR& operator-=(const D3DXCOLOR& c) {
        return r -= c.r, g -= c.g, b -= c.b, a -= c.a, *this;
    }
    D3DXCOLOR& operator*=(FLOAT f) { return r *= f, g *= f, b *= f, a *= f, *this; }
    D3DXCOLOR& operator/=(FLOAT f) { return *this *= 1.0f / f; }

    D3DXCOLOR operator+() const { return *this; }
    D3DXCOLOR operator-() const { return D3DXCOLOR(-r, -g, -b, -a); }
    D3DXCOLOR operator+(const D3DXCOLOR& c) const {
        return D3DXCOLOR(r + c.r, g + c.g, b + c.b, a + c.a);
    }
    D3DXCOLOR operator-(const D3DXCOLOR& c) const {
        return D3DXCOLOR(r - c.r, g - c.g, b - c.b, a - c.a);
    }
    D3DXCOLOR operator*(FLOAT f) const { return D3DXCOLOR(r * f, g * f, b * f, a * f); }
    D3DXCOLOR operator/(FLOAT f) const { return *this * (1.0f / f); }
    friend D3DXCOLOR operator*(FLOAT f, const D3DXCOLOR& c) { return c * f; }

    bool operator==(const D3DXCOLOR& c) const {
        return r == c.r && g == c.g && b == c.b && a == c.a;
    }
    bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }

private:
    // Clamps first and then rounds half up by truncation: 0.2 × 255 + 0.5 = 51.5, which truncates
    // to 51.
    static DWORD channel(FLOAT v) {
        return v >= 1.0f ? 0xffu : v <= 0.0f ? 0u : (DWORD)(v * 255.0f + 0.5f);
    }
};
typedef D3DXCOLOR* LPD3DXCOLOR;

static_assert(sizeof(D3DXCOLOR) == sizeof(D3DCOLORVALUE));

// ---- 2D vector functions ------------------------------------------------------------

inline FLOAT D3DXVec2Length(const D3DXVECTOR2* pV) {
    return std::sqrt(pV->x * pV->x + pV->y * pV->y);
}
// Skips the square root, so lengths can be compared cheaply against a squared bound such as r × r.
inline FLOAT D3DXVec2LengthSq(const D3DXVECTOR2* pV) {
    return pV->x * pV->x + pV->y * pV->y;
}
// Positive when the vectors point within 90 degrees of each other and zero when they are
// perpendicular.
inline FLOAT D3DXVec2Dot(const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2) {
    return pV1->x * pV2->x + pV1->y * pV2->y;
}
// z of the 3D cross product of (x1, y1, 0) and (x2, y2, 0).
inline FLOAT D3DXVec2CCW(const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2) {
    // (1, 0) and (0, 1) give 1, while the swapped pair gives −1, so the sign tells which side of
    // pV1 pV2 lies on.
    return pV1->x * pV2->y - pV1->y * pV2->x;
}
// The result is built in a temporary before it is stored, so pOut may be the same as either input.
inline D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2) {
    *pOut = D3DXVECTOR2(pV1->x + pV2->x, pV1->y + pV2->y);
    return pOut;
}
inline D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1,
                                     const D3DXVECTOR2* pV2) {
    *pOut = D3DXVECTOR2(pV1->x - pV2->x, pV1->y - pV2->y);
    return pOut;
}
inline D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV, FLOAT s) {
    *pOut = D3DXVECTOR2(pV->x * s, pV->y * s);
    return pOut;
}
// s = 0 gives pV1 and s = 1 gives pV2. s is not clamped, so values outside [0, 1] extrapolate.
// From (0, 0) to (10, 4) at s = 0.25 the result is (2.5, 1).
inline D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2,
                                 FLOAT s) {
    *pOut = D3DXVECTOR2(pV1->x + s * (pV2->x - pV1->x), pV1->y + s * (pV2->y - pV1->y));
    return pOut;
}
// Works component by component, so the result need not equal either input: (1, 5) and (3, 2) give
// (1, 2). On ties, or when a comparison is false, the component of pV2 is taken.
inline D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1,
                                     const D3DXVECTOR2* pV2) {
    *pOut = D3DXVECTOR2(pV1->x < pV2->x ? pV1->x : pV2->x, pV1->y < pV2->y ? pV1->y : pV2->y);
    return pOut;
}
// The counterpart of the minimum: (1, 5) and (3, 2) give (3, 5).
inline D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1,
                                     const D3DXVECTOR2* pV2) {
    *pOut = D3DXVECTOR2(pV1->x > pV2->x ? pV1->x : pV2->x, pV1->y > pV2->y ? pV1->y : pV2->y);
    return pOut;
}
// A zero vector stays zero.
D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV);
// (x, y, 0, 1) * M, divided by the resulting w.
D3DXVECTOR2* WINAPI D3DXVec2TransformCoord(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV,
                                           const D3DXMATRIX* pM);

// ---- 3D vector functions ------------------------------------------------------------

inline FLOAT D3DXVec3Length(const D3DXVECTOR3* pV) {
    return std::sqrt(pV->x * pV->x + pV->y * pV->y + pV->z * pV->z);
}
inline FLOAT D3DXVec3LengthSq(const D3DXVECTOR3* pV) {
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z;
}
inline FLOAT D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}
// All six products are computed before the store, so pOut may alias pV1 or pV2 even though each
// output component reads both inputs. (1, 0, 0) × (0, 1, 0) gives (0, 0, 1), and swapping the
// operands negates the result.
inline D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1,
                                  const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                        pV1->x * pV2->y - pV1->y * pV2->x);
    return pOut;
}
inline D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x + pV2->x, pV1->y + pV2->y, pV1->z + pV2->z);
    return pOut;
}
inline D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1,
                                     const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
    return pOut;
}
inline D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, FLOAT s) {
    *pOut = D3DXVECTOR3(pV->x * s, pV->y * s, pV->z * s);
    return pOut;
}
// Follows the same rules as D3DXVec2Lerp, applied to each of the three components.
inline D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                                 FLOAT s) {
    *pOut = D3DXVECTOR3(pV1->x + s * (pV2->x - pV1->x), pV1->y + s * (pV2->y - pV1->y),
                        pV1->z + s * (pV2->z - pV1->z));
    return pOut;
}
// Follows the same component-wise rules as D3DXVec2Minimize. Together with D3DXVec3Maximize it can
// grow a box that encloses a set of points.
inline D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1,
                                     const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x < pV2->x ? pV1->x : pV2->x, pV1->y < pV2->y ? pV1->y : pV2->y,
                        pV1->z < pV2->z ? pV1->z : pV2->z);
    return pOut;
}
inline D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1,
                                     const D3DXVECTOR3* pV2) {
    *pOut = D3DXVECTOR3(pV1->x > pV2->x ? pV1->x : pV2->x, pV1->y > pV2->y ? pV1->y : pV2->y,
                        pV1->z > pV2->z ? pV1->z : pV2->z);
    return pOut;
}
// A zero vector stays zero.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
// (x, y, z, 1) * M, divided by the resulting w.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                           const D3DXMATRIX* pM);
// (x, y, z, 0) * M: directions and normals, no translation.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                            const D3DXMATRIX* pM);
// (x, y, z, 1) * M with its w kept.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV,
                                      const D3DXMATRIX* pM);
// Object space to screen: through world, view and projection (a NULL matrix
// counts as identity), then into the viewport (y downwards, z into
// [MinZ, MaxZ]).
D3DXVECTOR3* WINAPI D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                    const D3DVIEWPORT8* pViewport, const D3DXMATRIX* pProjection,
                                    const D3DXMATRIX* pView, const D3DXMATRIX* pWorld);
// The inverse of D3DXVec3Project; NULL when world × view × projection is
// singular.
D3DXVECTOR3* WINAPI D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV,
                                      const D3DVIEWPORT8* pViewport, const D3DXMATRIX* pProjection,
                                      const D3DXMATRIX* pView, const D3DXMATRIX* pWorld);

// ---- 4D vector functions ------------------------------------------------------------

inline FLOAT D3DXVec4Length(const D3DXVECTOR4* pV) {
    return std::sqrt(pV->x * pV->x + pV->y * pV->y + pV->z * pV->z + pV->w * pV->w);
}
inline FLOAT D3DXVec4LengthSq(const D3DXVECTOR4* pV) {
    return pV->x * pV->x + pV->y * pV->y + pV->z * pV->z + pV->w * pV->w;
}
inline FLOAT D3DXVec4Dot(const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2) {
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z + pV1->w * pV2->w;
}
// Built from the D3DXVECTOR4 operators, which produce a new value before the store, so pOut may
// alias an input.
inline D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2) {
    *pOut = *pV1 + *pV2;
    return pOut;
}
inline D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1,
                                     const D3DXVECTOR4* pV2) {
    *pOut = *pV1 - *pV2;
    return pOut;
}
inline D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, FLOAT s) {
    *pOut = *pV * s;
    return pOut;
}
// Written as pV1 + (pV2 − pV1) × s, so s = 0 returns pV1 exactly. s is not clamped.
inline D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2,
                                 FLOAT s) {
    *pOut = *pV1 + (*pV2 - *pV1) * s;
    return pOut;
}
// A zero vector stays zero.
D3DXVECTOR4* WINAPI D3DXVec4Normalize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV);
D3DXVECTOR4* WINAPI D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV,
                                      const D3DXMATRIX* pM);

// ---- matrix functions -----------------------------------------------------------------

inline D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return pOut;
}
// An exact comparison, so a product such as M × inverse(M) that is off only by rounding reports
// FALSE.
inline BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM) {
    return *pM == D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
FLOAT WINAPI D3DXMatrixDeterminant(const D3DXMATRIX* pM);
// Out = the transpose of M1 × M2.
D3DXMATRIX* WINAPI D3DXMatrixMultiplyTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM1,
                                               const D3DXMATRIX* pM2);
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// Writes the determinant to *pDeterminant when that is not NULL.  Returns NULL
// and leaves *pOut unchanged when M is singular.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM);
D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz);
// With row vectors the offset sits in the fourth row (_41, _42, _43). That is why a translation
// placed last in a product moves the point after the other transforms have been applied.
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z);
// Rotations by an angle in radians, clockwise when looking along the axis
// towards the origin (left-handed).
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle);
// Combine rotations with D3DXMatrixMultiply in the order they should apply: RotationX ×
// Translation first rotates about the origin and then moves.
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle);
// The axis need not be of unit length.
D3DXMATRIX* WINAPI D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, FLOAT Yaw, FLOAT Pitch,
                                                  FLOAT Roll);
// Msc⁻¹ · Msr⁻¹ · Ms · Msr · Msc · Mrc⁻¹ · Mr · Mrc · Mt: scaling about a centre
// along rotated axes, rotation about a centre, translation.  A NULL argument
// stands for the identity of its part.
D3DXMATRIX* WINAPI D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
                                            const D3DXQUATERNION* pScalingRotation,
                                            const D3DXVECTOR3* pScaling,
                                            const D3DXVECTOR3* pRotationCenter,
                                            const D3DXQUATERNION* pRotation,
                                            const D3DXVECTOR3* pTranslation);
// Scaling, rotation about a centre (about z, radians) and translation in the
// xy plane.
D3DXMATRIX* WINAPI D3DXMatrixTransformation2D(D3DXMATRIX* pOut, const D3DXVECTOR2* pScalingCenter,
                                              FLOAT ScalingRotation, const D3DXVECTOR2* pScaling,
                                              const D3DXVECTOR2* pRotationCenter, FLOAT Rotation,
                                              const D3DXVECTOR2* pTranslation);
// Builds a view matrix for an eye at pEye looking toward pAt, where pUp picks the roll. An up
// vector parallel to pAt − pEye leaves the sideways axis undefined.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye,
                                      const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp);
// w and h are the size of the view volume at the near plane, which lies at distance zn; zf is the
// distance of the far plane.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf);
// fovy is the vertical field of view in radians, and Aspect is width divided by height, for
// example D3DXToRadian(60) with 640 / 480 ≈ 1.333.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn,
                                              FLOAT zf);
// D3DXMatrixOrthoLH(w, h, zn, zf) describes the same volume as D3DXMatrixOrthoOffCenterLH(−w/2,
// w/2, −h/2, h/2, zn, zf), centred on the view axis.
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf);
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t,
                                              FLOAT zn, FLOAT zf);
// Mirrors in the plane (normalised first).
D3DXMATRIX* WINAPI D3DXMatrixReflect(D3DXMATRIX* pOut, const D3DXPLANE* pPlane);

// ---- quaternion functions -------------------------------------------------------------

inline D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut) {
    *pOut = D3DXQUATERNION(0, 0, 0, 1);
    return pOut;
}
// q and −q describe the same rotation, yet their dot product is negative, so the sign alone does
// not tell whether two rotations differ.
inline FLOAT D3DXQuaternionDot(const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2) {
    return pQ1->x * pQ2->x + pQ1->y * pQ2->y + pQ1->z * pQ2->z + pQ1->w * pQ2->w;
}
inline FLOAT D3DXQuaternionLength(const D3DXQUATERNION* pQ) {
    return std::sqrt(D3DXQuaternionDot(pQ, pQ));
}
// For a unit quaternion the conjugate is its inverse: q × conjugate(q) = (0, 0, 0, 1).
inline D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
    *pOut = D3DXQUATERNION(-pQ->x, -pQ->y, -pQ->z, pQ->w);
    return pOut;
}
// A zero quaternion stays zero.
D3DXQUATERNION* WINAPI D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// The axis need not be of unit length.
D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV,
                                                  FLOAT Angle);
// The rotation part of M (M's upper 3x3 must be a rotation).
D3DXQUATERNION* WINAPI D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM);
// Spherical interpolation along the shorter arc.
D3DXQUATERNION* WINAPI D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                           const D3DXQUATERNION* pQ2, FLOAT t);

// ---- plane functions ------------------------------------------------------------------

inline FLOAT D3DXPlaneDot(const D3DXPLANE* pP, const D3DXVECTOR4* pV) {
    // A vector with w = 1 is treated as a point and one with w = 0 as a direction, matching
    // D3DXPlaneDotCoord and D3DXPlaneDotNormal.
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d * pV->w;
}
// With a unit normal this is the signed distance, positive on the side the normal points to. The
// plane (0, 1, 0, −2), which is y = 2, gives 3 for the point (0, 5, 0).
inline FLOAT D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d;
}
// Ignores d, so only the direction counts. A result of 0 means the direction runs parallel to the
// plane.
inline FLOAT D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
    return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z;
}
// Scales the plane so that its normal has unit length; a zero normal gives a
// zero plane.
D3DXPLANE* WINAPI D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP);
// The plane through pPoint with the given normal has d = −(normal · point); the normal (0, 1, 0)
// at (0, 2, 0) gives d = −2.
D3DXPLANE* WINAPI D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint,
                                           const D3DXVECTOR3* pNormal);
// The plane through three points, normal = normalize((v2 − v1) × (v3 − v1)).
D3DXPLANE* WINAPI D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1,
                                      const D3DXVECTOR3* pV2, const D3DXVECTOR3* pV3);

// ---- colour functions -------------------------------------------------------------------

inline D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2) {
    *pOut = *pC1 + *pC2;
    return pOut;
}
inline D3DXCOLOR* D3DXColorScale(D3DXCOLOR* pOut, const D3DXCOLOR* pC, FLOAT s) {
    *pOut = *pC * s;
    return pOut;
}
// Multiplies channel by channel, alpha included: (1, 0.5, 0.5, 1) with (0.5, 0.5, 1, 1) gives
// (0.5, 0.25, 0.5, 1).
inline D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2) {
    *pOut = D3DXCOLOR(pC1->r * pC2->r, pC1->g * pC2->g, pC1->b * pC2->b, pC1->a * pC2->a);
    return pOut;
}
// s = 0 gives pC1 and s = 1 gives pC2, alpha included. s is not clamped, and the channels are
// clamped only on conversion to DWORD.
inline D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2,
                                FLOAT s) {
    *pOut = *pC1 + (*pC2 - *pC1) * s;
    return pOut;
}
