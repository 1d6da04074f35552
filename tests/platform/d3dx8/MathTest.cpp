/*
 * Checks the D3DX math library's matrices, quaternions, vectors, planes and colours against values
 * worked out by hand. The helpers compare element by element within a tolerance. They transform
 * points with D3DXVec3TransformCoord, which divides by w, so each check reads as a point mapped
 * through a matrix. The conventions under test are row vectors multiplied from the left,
 * left-handed coordinates, and outputs that may alias inputs.
 */
#include <d3dx8math.h>

#include <gtest/gtest.h>

namespace {

void expectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "element " << r << "," << c;
}

void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

D3DXVECTOR3 transformed(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

D3DXMATRIX identity() {
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

} // namespace

TEST(D3DXMatrix, ProductsTakeRowVectorsFromTheLeft) {
    D3DXMATRIX translate, rotate;
    D3DXMatrixTranslation(&translate, 1, 0, 0);
    D3DXMatrixRotationZ(&rotate, D3DX_PI / 2);
    // Translation first, then the rotation: (1, 0, 0) turns into (0, 1, 0).
    expectNear(transformed(D3DXVECTOR3(0, 0, 0), translate * rotate), D3DXVECTOR3(0, 1, 0));
    // The other order rotates the origin, which stays put, and then moves it to (1, 0, 0).
    expectNear(transformed(D3DXVECTOR3(0, 0, 0), rotate * translate), D3DXVECTOR3(1, 0, 0));

    // The output may be one of the inputs.
    D3DXMATRIX m = translate;
    D3DXMatrixMultiply(&m, &m, &rotate);
    expectNear(m, translate * rotate);
    D3DXMATRIX n = rotate;
    n *= translate;
    expectNear(n, rotate * translate);
    // Call-style indices are zero-based while field names are one-based, so (3, 1) is _42.
    EXPECT_EQ(m(3, 1), m._42);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&*D3DXMatrixIdentity(&n)));
}

TEST(D3DXMatrix, InverseOfAGeneralMatrixAndItsDeterminant) {
    // This matrix has ones on the diagonal and just above it. The determinant is the diagonal
    // product, 1, and the inverse alternates signs along each row.
    const D3DXMATRIX m(1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    D3DXMATRIX inverse;
    FLOAT det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
    EXPECT_FLOAT_EQ(det, 1.0f);
    expectNear(inverse, D3DXMATRIX(1, -1, 1, -1, 0, 1, -1, 1, 0, 0, 1, -1, 0, 0, 0, 1));

    const D3DXMATRIX g(2, -1, 0, 3, 1, 4, 2, 0, 0, 5, -3, 1, 7, 0, 1, 2);
    ASSERT_NE(D3DXMatrixInverse(&inverse, &det, &g), nullptr);
    EXPECT_NEAR(det, D3DXMatrixDeterminant(&g), 1e-3f);
    expectNear(g * inverse, identity(), 1e-5f);
    expectNear(inverse * g, identity(), 1e-5f);

    const D3DXMATRIX diagonal(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5);
    // A diagonal determinant is the diagonal product: 2 × 3 × 4 × 5 = 120.
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&diagonal), 120.0f);
}

TEST(D3DXMatrix, SingularMatricesHaveNoInverse) {
    // The second row is twice the first, so the determinant is 0.
    const D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX out = identity();
    FLOAT det = 5;
    // Failure returns null, writes 0 to det and leaves the output untouched.
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&out)); // left unchanged
}

TEST(D3DXMatrix, TransformationScalesRotatesAboutACentreAndTranslates) {
    const D3DXVECTOR3 scaling(2, 3, 1), centre(1, 0, 0), translation(5, 6, 7);
    const D3DXQUATERNION quarterTurn(0, 0, std::sin(D3DX_PI / 4), std::cos(D3DX_PI / 4));
    D3DXMATRIX m;
    D3DXMatrixTransformation(&m, nullptr, nullptr, &scaling, &centre, &quarterTurn, &translation);
    // (1, 1, 0) scaled (2, 3, 0), about (1, 0, 0) turned to (-2, 1, 0), moved.
    expectNear(transformed(D3DXVECTOR3(1, 1, 0), m), D3DXVECTOR3(3, 7, 7));

    // A scaling centre and rotated scaling axes: scaling x by 2 along axes
    // turned a quarter about z scales world y, about the point (0, 1, 0).
    const D3DXVECTOR3 scaleX(2, 1, 1), scaleCentre(0, 1, 0);
    D3DXMatrixTransformation(&m, &scaleCentre, &quarterTurn, &scaleX, nullptr, nullptr, nullptr);
    // Traced: (4, 3, 0) minus the centre is (4, 2, 0). The turned axes stretch world y by 2,
    // giving (4, 4, 0). Adding the centre back gives (4, 5, 0).
    expectNear(transformed(D3DXVECTOR3(4, 3, 0), m), D3DXVECTOR3(4, 5, 0));

    D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
}

TEST(D3DXMatrix, LookAtLHBuildsTheViewOfAnEye) {
    const D3DXVECTOR3 eye(10, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye's forward axis is (-1, 0, 0) and its right axis is up × forward = (0, 0, 1). The
    // bottom row holds minus the dot of each axis with the eye, here (0, 0, 10).
    expectNear(view, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1));
    // Looking down -x with y up, world +z lies to the right.
    expectNear(transformed(D3DXVECTOR3(0, 0, 3), view), D3DXVECTOR3(3, 0, 10));
}

TEST(D3DXMatrix, PerspectiveFovLHMapsTheFrustumToClipSpace) {
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 11.0f);
    // A 90° field of view gives a y scale of cot 45° = 1 and an x scale of 1 / 2 = 0.5. Depth uses
    // 11 / (11 - 1) = 1.1 and -1 × 11 / 10 = -1.1.
    expectNear(proj, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0));
    // TransformCoord divides by w (= z here).
    expectNear(transformed(D3DXVECTOR3(2, 3, 4), proj), D3DXVECTOR3(0.25f, 0.75f, 0.825f));
    EXPECT_NEAR(transformed(D3DXVECTOR3(0, 0, 1), proj).z, 0.0f, 1e-6f);
    EXPECT_NEAR(transformed(D3DXVECTOR3(0, 0, 11), proj).z, 1.0f, 1e-6f);

    D3DXMATRIX p2;
    D3DXMatrixPerspectiveLH(&p2, 4.0f, 2.0f, 1.0f, 11.0f);
    // A view 4 wide and 2 high at near distance 1 is the same frustum: 2 × 1 / 4 = 0.5 and 2 × 1 /
    // 2 = 1.
    expectNear(p2, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0));
}

TEST(D3DXMatrix, OrthographicProjections) {
    D3DXMATRIX m;
    D3DXMatrixOrthoLH(&m, 4, 2, 1, 3);
    // The scales are 2 / 4 = 0.5 and 2 / 2 = 1, and depth maps to (z - 1) / 2, so z 3 becomes 1
    // and z 1 becomes 0.
    expectNear(transformed(D3DXVECTOR3(2, -1, 3), m), D3DXVECTOR3(1, -1, 1));
    expectNear(transformed(D3DXVECTOR3(0, 0, 1), m), D3DXVECTOR3(0, 0, 0));
    D3DXMatrixOrthoOffCenterLH(&m, 0, 640, 480, 0, 0, 1);
    // With top 0 and bottom 480 the y axis flips, so pixel (0, 0) maps to the top-left corner (-1,
    // 1).
    expectNear(transformed(D3DXVECTOR3(0, 0, 0), m), D3DXVECTOR3(-1, 1, 0));
    expectNear(transformed(D3DXVECTOR3(640, 480, 1), m), D3DXVECTOR3(1, -1, 1));
}

TEST(D3DXMatrix, RotationsAgreeWithEachOther) {
    const float a = 0.7f;
    D3DXMATRIX x, y, z, axis;
    D3DXMatrixRotationX(&x, a);
    D3DXMatrixRotationY(&y, a);
    D3DXMatrixRotationZ(&z, a);
    const D3DXVECTOR3 longX(3, 0, 0), diagonal(1, 2, 2);
    // An axis of length 3 gives the same matrix as RotationX, so the axis is normalised first.
    expectNear(*D3DXMatrixRotationAxis(&axis, &longX, a), x);
    // Left-handed: a quarter turn about y takes +z to +x.
    D3DXMatrixRotationY(&y, D3DX_PI / 2);
    expectNear(transformed(D3DXVECTOR3(0, 0, 1), y), D3DXVECTOR3(1, 0, 0));

    D3DXMATRIX ypr;
    D3DXMatrixRotationX(&x, 0.2f);
    D3DXMatrixRotationY(&y, 0.3f);
    D3DXMatrixRotationZ(&z, 0.4f);
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, 0.2f, 0.4f);
    // Yaw-pitch-roll applies roll about z, then pitch about x, then yaw about y.
    expectNear(ypr, z * x * y);

    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &diagonal, a);
    D3DXMATRIX fromQ;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    expectNear(fromQ, *D3DXMatrixRotationAxis(&axis, &diagonal, a));
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &fromQ);
    // q and -q are the same rotation, so only the magnitude of the dot product is compared.
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&back, &q)), 1.0f, 1e-5f);
}

TEST(D3DXMatrix, ReflectMirrorsInAPlane) {
    const D3DXPLANE ground(0, 0, 2, -4); // z = 2, not normalised
    D3DXMATRIX m;
    D3DXMatrixReflect(&m, &ground);
    // The plane 2z - 4 = 0 is z = 2, so z 3 mirrors to 1 and a point on the plane stays put.
    expectNear(transformed(D3DXVECTOR3(1, 2, 3), m), D3DXVECTOR3(1, 2, 1));
    expectNear(transformed(D3DXVECTOR3(1, 2, 2), m), D3DXVECTOR3(1, 2, 2));
}

TEST(D3DXQuaternion, ProductsAndSlerp) {
    const D3DXVECTOR3 yAxis(0, 1, 0);
    D3DXQUATERNION identityQ, quarter, eighth, half;
    D3DXQuaternionIdentity(&identityQ);
    D3DXQuaternionRotationAxis(&quarter, &yAxis, D3DX_PI / 2);
    D3DXQuaternionRotationAxis(&eighth, &yAxis, D3DX_PI / 4);
    D3DXQuaternionSlerp(&half, &identityQ, &quarter, 0.5f);
    // Halfway from the identity to a quarter turn is an eighth turn about the same axis.
    EXPECT_NEAR(half.y, eighth.y, 1e-6f);
    EXPECT_NEAR(half.w, eighth.w, 1e-6f);
    // The same rotation written with the opposite sign takes the short way too.
    const D3DXQUATERNION negated = -quarter;
    D3DXQuaternionSlerp(&half, &identityQ, &negated, 0.5f);
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&half, &eighth)), 1.0f, 1e-6f);

    // q1 * q2 turns by q1 first, then by q2.
    const D3DXVECTOR3 xAxis(1, 0, 0);
    D3DXQUATERNION aboutX;
    D3DXQuaternionRotationAxis(&aboutX, &xAxis, D3DX_PI / 2);
    D3DXMATRIX mx, my, product;
    D3DXMatrixRotationQuaternion(&mx, &aboutX);
    D3DXMatrixRotationQuaternion(&my, &quarter);
    const D3DXQUATERNION both = aboutX * quarter;
    D3DXMatrixRotationQuaternion(&product, &both);
    // The product matches the matrices in row-vector order, with the x turn applied first.
    expectNear(product, mx * my);

    D3DXQUATERNION unit;
    const D3DXQUATERNION longQ(0, 3, 0, 4);
    D3DXQuaternionNormalize(&unit, &longQ);
    // The length of (0, 3, 0, 4) is 5, giving 0.6 and 0.8.
    EXPECT_FLOAT_EQ(unit.y, 0.6f);
    EXPECT_FLOAT_EQ(unit.w, 0.8f);
}

TEST(D3DXVector, TransformsNormalisationAndHelpers) {
    // A matrix with a projective column: the coordinate form divides by w.
    const D3DXMATRIX m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1);
    const D3DXVECTOR3 v(1, 2, 3);
    // With _34 = 1, w is z + 1 = 4, and (2, 4, 6) / 4 = (0.5, 1, 1.5).
    expectNear(transformed(v, m), D3DXVECTOR3(0.5f, 1.0f, 1.5f));
    D3DXVECTOR4 four;
    D3DXVec3Transform(&four, &v, &m);
    EXPECT_FLOAT_EQ(four.w, 4.0f);
    D3DXVECTOR3 normal;
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5, 5, 5);
    D3DXVec3TransformNormal(&normal, &v, &t);
    expectNear(normal, v); // no translation for directions
    const D3DXVECTOR4 v4(1, 2, 3, 0);
    D3DXVec4Transform(&four, &v4, &t);
    // A w of 0 leaves out the translation row, so x stays 1.
    EXPECT_FLOAT_EQ(four.x, 1.0f);

    D3DXVECTOR3 n;
    const D3DXVECTOR3 longV(0, 3, 4), zero(0, 0, 0);
    D3DXVec3Normalize(&n, &longV);
    expectNear(n, D3DXVECTOR3(0, 0.6f, 0.8f));
    D3DXVec3Normalize(&n, &zero);
    // A zero vector normalises to zero rather than dividing by its zero length.
    expectNear(n, zero);
    D3DXVECTOR3 c;
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    expectNear(*D3DXVec3Cross(&c, &x, &y), D3DXVECTOR3(0, 0, 1));
    EXPECT_FLOAT_EQ(D3DXVec3Length(&longV), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&longV), 25.0f);
    D3DXVECTOR3 lo, hi, mid;
    const D3DXVECTOR3 a(1, 5, -2), b(3, -1, 0);
    D3DXVec3Minimize(&lo, &a, &b);
    D3DXVec3Maximize(&hi, &a, &b);
    D3DXVec3Lerp(&mid, &a, &b, 0.25f);
    expectNear(lo, D3DXVECTOR3(1, -1, -2));
    expectNear(hi, D3DXVECTOR3(3, 5, 0));
    // Lerp at 0.25 is a + 0.25 (b - a) = (1 + 0.5, 5 - 1.5, -2 + 0.5).
    expectNear(mid, D3DXVECTOR3(1.5f, 3.5f, -1.5f));
}

TEST(D3DXVector, ProjectAndUnprojectAreInverse) {
    D3DXMATRIX proj, view, world;
    const D3DXVECTOR3 eye(0, 2, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 3, 4.0f / 3.0f, 1.0f, 100.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixRotationY(&world, 0.5f);
    // The viewport starts at (100, 50) and is 640 × 480, so its centre is (420, 290).
    const D3DVIEWPORT8 viewport{100, 50, 640, 480, 0.0f, 1.0f};
    const D3DXVECTOR3 origin(0, 2, 0);
    D3DXVECTOR3 screen, back;
    D3DXVec3Project(&screen, &origin, &viewport, &proj, &view, &world);
    // The eye looks at the origin level with it: (0, 2, 0) lies on the
    // centre column, above the centre row.
    EXPECT_NEAR(screen.x, 100 + 320, 1e-3f);
    EXPECT_LT(screen.y, 50 + 240);
    const D3DXVECTOR3 p(1, -2, 3);
    D3DXVec3Project(&screen, &p, &viewport, &proj, &view, &world);
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &viewport, &proj, &view, &world), nullptr);
    expectNear(back, p, 1e-3f);
}

TEST(D3DXPlane, FromPointsAndNormals) {
    D3DXPLANE p;
    const D3DXVECTOR3 a(0, 0, 5), b(2, 0, 5), c(0, 3, 5);
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    // The edges (2, 0, 0) and (0, 3, 0) cross to (0, 0, 6), which normalises to (0, 0, 1), and d =
    // -5 puts the plane at z = 5. The point (7, 7, 8) lies 8 - 5 = 3 above it.
    EXPECT_FLOAT_EQ(p.c, 1.0f);
    EXPECT_FLOAT_EQ(p.d, -5.0f);
    const D3DXVECTOR3 above(7, 7, 8);
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&p, &above), 3.0f);
    const D3DXVECTOR3 point(1, 1, 1), normal(0, 2, 0);
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    // FromPointNormal keeps the normal unnormalised, so d = -(point · normal) = -2.
    EXPECT_EQ(p, D3DXPLANE(0, 2, 0, -2));
}

TEST(D3DXColor, ConvertsToAndFromD3DCOLOR) {
    const D3DXCOLOR c(0xFF804020);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 128.0f / 255.0f);
    EXPECT_EQ(DWORD(c), 0xFF804020u);
    // Out-of-range components clamp, 2 to 0xFF and -1 to 0, and 0.5 × 255 = 127.5 rounds to 0x80.
    EXPECT_EQ(DWORD(D3DXCOLOR(2.0f, -1.0f, 0.5f, 0.5f)), 0x80FF0080u);
    EXPECT_FLOAT_EQ(D3DXToRadian(180.0f), D3DX_PI);
}

TEST(D3DXQuaternion, HalfTurnsConvertBothWays) {
    // Half turns have a trace of -1: the conversion takes its other branches.
    const D3DXVECTOR3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const D3DXVECTOR3& axis : axes) {
        D3DXMATRIX m, back;
        D3DXMatrixRotationAxis(&m, &axis, D3DX_PI);
        D3DXQUATERNION q;
        D3DXQuaternionRotationMatrix(&q, &m);
        // The quaternion from a half turn must come out unit length and convert back to the same
        // matrix.
        EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-5f);
        D3DXMatrixRotationQuaternion(&back, &q);
        expectNear(back, m, 1e-5f);
    }
}

TEST(D3DXMatrix, Transformation2DAndTransposes) {
    const D3DXVECTOR2 scaling(2, 2), centre(1, 1), translation(10, 0);
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0, &scaling, &centre, D3DX_PI, &translation);
    // (1, 0) scaled to (2, 0), half a turn about (1, 1) to (0, 2), moved.
    expectNear(transformed(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(10, 2, 0));
    // A 2D transformation leaves z alone, so _33 stays 1.
    EXPECT_NEAR(m._33, 1.0f, 1e-6f);

    const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX t, mt;
    D3DXMatrixTranspose(&t, &a);
    EXPECT_EQ(t(0, 3), 13.0f);
    D3DXMatrixMultiplyTranspose(&mt, &a, &a);
    D3DXMATRIX product = a * a, productT;
    expectNear(mt, *D3DXMatrixTranspose(&productT, &product));
}
