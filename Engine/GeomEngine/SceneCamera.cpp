#include "Engine/GeomEngine/SceneCamera.h"

#include <cmath>
#include <numbers>

SceneCamera::SceneCamera(const CameraRecord& record)
    : SceneObject(record.name, record.header), m_projection(record.projection) {
    D3DXMatrixIdentity(&m_view);
}

D3DXMATRIX SceneCamera::ComputeView() const {
    D3DXMATRIX m(World());
    m._31 = -m._31;
    m._32 = -m._32;
    m._33 = -m._33;
    m._34 = -m._34;
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) {
        D3DXMatrixIdentity(&inverse);
    }
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 0.01f, 0.01f, 0.01f);
    D3DXMATRIX view = inverse * scale;
    if (!m_mirror) {
        return view;
    }

    // The columns are the camera axes in world space.  Mirrored in the
    // horizontal plane, each loses the sign of its z; y is negated too, so
    // the axes stay a left-handed frame (upright below the water).  This is
    // exact for any orientation, roll included.
    D3DXVECTOR3 x(view._11, view._21, -view._31);
    D3DXVECTOR3 y(-view._12, -view._22, view._32);
    D3DXVECTOR3 z(view._13, view._23, -view._33);
    view._11 = x.x, view._21 = x.y, view._31 = x.z;
    view._12 = y.x, view._22 = y.y, view._32 = y.z;
    view._13 = z.x, view._23 = z.y, view._33 = z.z;

    const D3DMATRIX& world = World();
    const D3DXVECTOR3 eye(world._41, world._42, -world._43 - 2.0f * m_planeOffset / m_planeNormal);
    view._41 = -D3DXVec3Dot(&x, &eye);
    view._42 = -D3DXVec3Dot(&y, &eye);
    view._43 = -D3DXVec3Dot(&z, &eye);
    view._44 = 1.0f;
    return view;
}

void SceneCamera::ApplyViewAndProjection(IDirect3DDevice8* device) {
    m_view = ComputeView();
    device->SetTransform(D3DTS_VIEW, &m_view);
    if (m_cropped) {
        const D3DXMATRIX cropped = m_projection * m_crop;
        device->SetTransform(D3DTS_PROJECTION, &cropped);
    } else {
        device->SetTransform(D3DTS_PROJECTION, &m_projection);
    }
}

EulerAngles EulerAnglesOf(const D3DMATRIX& w) {
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    if (w._13 < 1.0f && w._13 > -1.0f) {
        return {std::atan2(-w._23, w._33), std::asin(w._13), std::atan2(-w._12, w._11), true};
    }
    if (w._13 <= -1.0f) {
        return {-std::atan2(w._21, w._22), -kHalfPi, 0.0f, false};
    }
    return {std::atan2(w._21, w._22), kHalfPi, 0.0f, false};
}
