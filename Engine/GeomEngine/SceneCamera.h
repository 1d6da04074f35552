// A camera of the scene.  Its view converts the z-up scene to the device's
// left-handed y-up view space and scales it by 0.01; the mirrored view, for
// the water's reflection pass, looks from the camera's mirror image below a
// horizontal plane.
#pragma once

#include "Engine/GeomEngine/SceneObject.h"

#include <d3dx8math.h>

class SceneCamera : public SceneObject {
public:
    explicit SceneCamera(const CameraRecord& record);

    DWORD Type() const override { return kCamera; }
    // Computes the view and sets the view and projection transforms.
    void ApplyViewAndProjection(IDirect3DDevice8* device) override;

    void SetMirror(bool mirror) { m_mirror = mirror; }
    bool Mirror() const { return m_mirror; }
    // The mirror plane is normal x z + offset = 0 (initially z = 0).
    void SetMirrorPlane(float normal, float offset) {
        m_planeNormal = normal;
        m_planeOffset = offset;
    }

    // While set, the projection applied is the camera's followed by crop, so
    // that a viewport showing part of the picture shows it as the whole one
    // would; Projection() stays the camera's own.
    void SetProjectionCrop(const D3DXMATRIX& crop) {
        m_crop = crop;
        m_cropped = true;
    }
    void ClearProjectionCrop() { m_cropped = false; }

    // The view of the current world matrix (mirrored when the mirror is set).
    D3DXMATRIX ComputeView() const;
    const D3DXMATRIX& View() const { return m_view; }
    const D3DXMATRIX& Projection() const { return m_projection; }

private:
    D3DXMATRIX m_projection;
    D3DXMATRIX m_view;
    D3DXMATRIX m_crop;
    bool m_cropped = false;
    bool m_mirror = false;
    float m_planeNormal = 1.0f;
    float m_planeOffset = 0.0f;
};

struct EulerAngles {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // False at the poles (|m13| >= 1), where z is taken as 0.
    bool regular = true;
};
EulerAngles EulerAnglesOf(const D3DMATRIX& world);
