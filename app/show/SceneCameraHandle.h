// A camera node of the main scene as the camera director drives it.
#pragma once

#include "app/director/CameraEntry.h"

class SceneCamera;

class SceneCameraHandle final : public DirectorCamera {
public:
    explicit SceneCameraHandle(SceneCamera& camera) : m_camera(camera) {}

    // Playback of the node and its subtree on the host clock.
    void StartAnimation(DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops) override;
    void SetAnimationSpeed(float speed) override;

    SceneCamera& Camera() const { return m_camera; }

private:
    SceneCamera& m_camera;
};
