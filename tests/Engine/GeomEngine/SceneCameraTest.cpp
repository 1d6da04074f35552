// Camera views (plain and mirrored in the water plane) and Euler angles.
#include "Engine/GeomEngine/SceneCamera.h"
#include "tests/Engine/GeomEngine/TestScene.h"
#include "tests/support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SceneCamera> MakeCamera(const D3DMATRIX& world) {
    CameraRecord record{"Cam", StillHeader("Scene Root", world), Translation(0, 0, 0)};
    auto camera = std::make_unique<SceneCamera>(record);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    camera->UpdateTransform(identity);
    return camera;
}

D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// A camera world matrix: yaw about z, pitch about x, roll about y, at eye.
D3DXMATRIX Oriented(float yaw, float pitch, float roll, const D3DXVECTOR3& eye) {
    D3DXMATRIX r, p, y, t;
    D3DXMatrixRotationY(&r, roll);
    D3DXMatrixRotationX(&p, pitch);
    D3DXMatrixRotationZ(&y, yaw);
    D3DXMatrixTranslation(&t, eye.x, eye.y, eye.z);
    return r * p * y * t;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneCameraTest, IdentityWorldScalesAndFlipsDepth) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    auto camera = MakeCamera(identity);
    testsupport::RecordingDevice device;
    camera->ApplyViewAndProjection(&device);
    D3DXMATRIX expected;
    D3DXMatrixScaling(&expected, 0.01f, 0.01f, -0.01f);
    EXPECT_EQ(D3DXMATRIX(device.transform(D3DTS_VIEW)), expected);
    EXPECT_EQ(D3DXMATRIX(device.transform(D3DTS_PROJECTION)), camera->Projection());
}

TEST(SceneCameraTest, MirroredEyeLiesBelowThePlane) {
    auto camera = MakeCamera(Oriented(0.3f, -0.4f, 0.0f, {5, -7, 10}));
    camera->SetMirror(true);
    const D3DXMATRIX view = camera->ComputeView();
    // The mirrored eye maps to the view-space origin.
    ExpectNear(Apply(view, {5, -7, -10}), {0, 0, 0});

    camera->SetMirrorPlane(1.0f, -2.0f); // the plane z = 2
    ExpectNear(Apply(camera->ComputeView(), {5, -7, -6}), {0, 0, 0});
}

TEST(SceneCameraTest, MirroredViewSeesTheReflectedSceneWithRoll) {
    for (float roll : {0.0f, 0.5f, -1.2f}) {
        auto camera = MakeCamera(Oriented(0.7f, -0.6f, roll, {3, 4, 12}));
        const D3DXMATRIX plain = camera->ComputeView();
        camera->SetMirror(true);
        const D3DXMATRIX mirrored = camera->ComputeView();
        // A point seen by the mirrored view appears where the plain view
        // sees its mirror image, upright (y negated).
        for (const D3DXVECTOR3 p :
             {D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(-40, 7, 0.5f), D3DXVECTOR3(9, -3, -8)}) {
            const D3DXVECTOR3 seen = Apply(plain, {p.x, p.y, -p.z});
            ExpectNear(Apply(mirrored, p), {seen.x, -seen.y, seen.z});
        }
        // Still a rotation: the axes keep their handedness.
        EXPECT_NEAR(D3DXMatrixDeterminant(&mirrored), D3DXMatrixDeterminant(&plain), 1e-9f);
    }
}

TEST(SceneCameraTest, EulerAnglesAtAndAwayFromThePoles) {
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, 0.4f);
    EulerAngles angles = EulerAnglesOf(m);
    EXPECT_TRUE(angles.regular);
    EXPECT_NEAR(std::fabs(angles.x), 0.4f, 1e-5f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-6f);

    D3DXMatrixIdentity(&m);
    m._13 = 1.0f;
    angles = EulerAnglesOf(m);
    EXPECT_FALSE(angles.regular);
    EXPECT_FLOAT_EQ(angles.y, 1.5707964f);
    m._13 = -1.0f;
    EXPECT_FLOAT_EQ(EulerAnglesOf(m).y, -1.5707964f);
}

} // namespace
