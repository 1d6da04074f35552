// The director's two camera lists, built once at start-up from the main
// scene's camera nodes: the flying camera and the stationary viewpoints.
#pragma once

#include "app/director/CameraEntry.h"
#include "storage/ControlTable.h"
#include "storage/ILog.h"
#include "storage/Node.h"

#include <functional>
#include <string>
#include <vector>

struct CameraLists {
    std::vector<CameraEntry> animated;
    std::vector<CameraEntry> stationary;
};

// Finds a camera node of the main scene by name; nullptr when there is none.
// The cameras it hands out must outlive the lists.
using CameraLookup = std::function<DirectorCamera*(const std::string& name)>;

// The flight of the animated camera covers these frames.
inline constexpr int32_t kFlightStartFrame = 0;
inline constexpr int32_t kFlightEndFrame = 5333;
// The speed that holds a camera practically still until it is shown.
inline constexpr float kFrozenSpeed = 0.0001f;

// Milliseconds one whole flight takes at cameraSpeed frames per millisecond;
// 0 when the speed is not positive.
int32_t FlightDurationMs(float cameraSpeed);

// With both "UseAnimatedCameras" and "UseStationaryCameras" off, switches
// "UseAnimatedCameras" on, so that there is always something to show.
void EnsureCameraKindChosen(Node& settings);

// "Camera01" becomes the animated entry, "Camera08", "Camera09" and "Camera16"
// the stationary ones, in that order; a name the scene lacks is left out.  The
// animated camera's flight is started at once, looping without end, and frozen
// until the director first shows it.
CameraLists BuildCameraLists(const CameraLookup& findCamera, float cameraSpeed);

// The camera-setting step of scene assembly: logs the step, applies
// EnsureCameraKindChosen and builds the lists at "CameraSpeed".
CameraLists SetUpCameras(ILog& log, Node& settings, ControlTable& controls,
                         const CameraLookup& findCamera);

// The camera the main scene starts with: the first animated entry's, else the
// first stationary entry's, else none.
DirectorCamera* StartupCamera(const CameraLists& lists);
