// One usable camera of the director: the scene node it shows from and, for a
// flying camera, how much of its flight is left.
#pragma once

#include <windows.h>

#include <cstdint>

// The camera node as the director drives it: its transform playback and the
// speed changes that freeze and release it.  The scene's camera nodes are seen
// through this, so the director does not depend on the scene graph.
class DirectorCamera {
public:
    virtual ~DirectorCamera() = default;

    // Plays key times from..to, offsetMs into the range, at speed key-time
    // units per millisecond, loops times (-1 = endless).
    virtual void StartAnimation(DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops) = 0;
    // Rescales the running playback so that the current key time does not jump.
    virtual void SetAnimationSpeed(float speed) = 0;
};

struct CameraEntry {
    // Not owned: the camera node lives as long as its scene.
    DirectorCamera* camera = nullptr;
    // Milliseconds of flight left before the path ends (flying cameras only).
    int32_t remainingMs = 0;
    // Length of one whole flight in milliseconds; 0 for a stationary camera.
    int32_t durationMs = 0;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    // Playback speed in frames per millisecond.
    float speed = 0.0f;
    bool animated = false;
};
