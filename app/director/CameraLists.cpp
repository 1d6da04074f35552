/*
 * Builds the director's camera lists by name through the lookup: one flying camera and up to three
 * stationary ones, each added only if found. SetUpCameras first makes sure at least one camera
 * kind is on and reads the speed from the "CameraSpeed" control once. StartupCamera picks the
 * camera to show before the director's first cut.
 */
#include "app/director/CameraLists.h"

#include "storage/WriteLog.h"

#include <limits>

namespace {

constexpr const char* kAnimatedCameraName = "Camera01";
constexpr const char* kStationaryCameraNames[] = {"Camera08", "Camera09", "Camera16"};

} // namespace

int32_t FlightDurationMs(float cameraSpeed) {
    // Zero, negative and NaN speeds all fail this test and give 0, which the director treats as no
    // flight.
    if (!(cameraSpeed > 0.0f)) {
        return 0;
    }
    // The whole flight is counted as kFlightEndFrame over the speed in frames per millisecond.
    const double duration = static_cast<double>(kFlightEndFrame) / cameraSpeed;
    // A speed so slow that the flight outlasts the counter keeps the longest
    // duration it can hold.
    if (duration >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(duration);
}

void EnsureCameraKindChosen(Node& settings) {
    if (!settings.Get("UseAnimatedCameras").AsBool() &&
        !settings.Get("UseStationaryCameras").AsBool()) {
        settings.Get("UseAnimatedCameras") = Value(int32_t(1));
    }
}

CameraLists BuildCameraLists(const CameraLookup& findCamera, float cameraSpeed) {
    CameraLists lists;
    if (DirectorCamera* camera = findCamera(kAnimatedCameraName)) {
        CameraEntry entry;
        entry.camera = camera;
        entry.startFrame = kFlightStartFrame;
        entry.endFrame = kFlightEndFrame;
        entry.speed = cameraSpeed;
        entry.durationMs = FlightDurationMs(cameraSpeed);
        entry.remainingMs = entry.durationMs;
        entry.animated = true;
        lists.animated.push_back(entry);
        // Started and then frozen at once, so it waits at its first frame until the director
        // releases it.
        camera->StartAnimation(kFlightStartFrame, kFlightEndFrame, 0, cameraSpeed, -1);
        camera->SetAnimationSpeed(kFrozenSpeed);
    }
    for (const char* name : kStationaryCameraNames) {
        if (DirectorCamera* camera = findCamera(name)) {
            CameraEntry entry;
            entry.camera = camera;
            entry.speed = cameraSpeed;
            lists.stationary.push_back(entry);
        }
    }
    return lists;
}

CameraLists SetUpCameras(ILog& log, Node& settings, ControlTable& controls,
                         const CameraLookup& findCamera) {
    WriteLog(log, "Setting cameras...\n");
    EnsureCameraKindChosen(settings);
    CameraLists lists = BuildCameraLists(findCamera, controls.Get("CameraSpeed"));
    WriteLog(log, "Setting cameras complited\n");
    return lists;
}

DirectorCamera* StartupCamera(const CameraLists& lists) {
    if (!lists.animated.empty()) {
        return lists.animated.front().camera;
    }
    if (!lists.stationary.empty()) {
        return lists.stationary.front().camera;
    }
    return nullptr;
}
