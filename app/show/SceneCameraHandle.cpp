/*
 * Forwards the director's animation calls to the engine's templated playback functions on the
 * wrapped camera, stamping each with timeGetTime() so starts and speed changes share one
 * millisecond clock.
 */
#include "app/show/SceneCameraHandle.h"

#include "Engine/GeomEngine/AnimationTree.h"
#include "Engine/GeomEngine/SceneCamera.h"

#include <timeapi.h>

void SceneCameraHandle::StartAnimation(DWORD from, DWORD to, DWORD offsetMs, float speed,
                                       LONG loops) {
    ::StartAnimation<SceneObject>(m_camera, from, to, offsetMs, speed, loops, timeGetTime());
}

void SceneCameraHandle::SetAnimationSpeed(float speed) {
    ::SetAnimationSpeed<SceneObject>(m_camera, speed, timeGetTime());
}
