// The show's three looping positional sounds (two waterfalls and the
// surrounding nature) in five slots, and the sound system's life around them:
// set-up at start-up, the listener following the camera every frame, and the
// shutdown order.
#pragma once

#include <array>
#include <memory>

#include <windows.h>
#include <d3d8types.h>

#include "sound/Sound3D.h"
#include "sound/SoundScene.h"

class ControlTable;
class Node;

class AmbientSounds {
public:
    static constexpr int kSlotCount = 5;

    // Five empty sounds.
    AmbientSounds();
    ~AmbientSounds();
    AmbientSounds(const AmbientSounds&) = delete;
    AmbientSounds& operator=(const AmbientSounds&) = delete;

    // Unless setting "DisableSound" is on: starts DirectSound for window,
    // calibrates the listener's distance factor from "Dummy_meter01" and
    // "Dummy_meter02", and loads the three sounds at their dummies with their
    // distances from params and the volume from setting "MasterVolume".  When
    // DirectSound cannot start, logs a warning and sets "DisableSound" to 1
    // for later runs.
    void Setup(HWND window, Node& settings, ControlTable& params, SoundScene& scene);
    // Moves the listener to the camera (its world matrix; the orientation from
    // view × projection) and, on the first call, starts the loops.
    void UpdateFrame(const D3DMATRIX& cameraWorld, const D3DMATRIX& view,
                     const D3DMATRIX& projection);
    // Reads the distances of the loaded sounds from params again.
    void ApplyDistances(ControlTable& params);
    // Stops, releases and destroys the five sounds, then releases the sound
    // system, with the log lines of each step.
    void Shutdown();

    // Slot 1 to 5; nullptr after Shutdown.
    Sound3D* Slot(int number) const { return m_slots[number - 1].get(); }

private:
    std::array<std::unique_ptr<Sound3D>, kSlotCount> m_slots;
    bool m_started = false;
};
