// The camera director: once per frame it decides which camera both scenes
// render from, when to cut to the next one, and hides every cut behind a fade
// to black and back through the display's brightness.
#pragma once

#include "app/director/CameraEntry.h"
#include "app/director/CameraLists.h"
#include "app/director/ShuffleBag.h"
#include "storage/Node.h"

#include <windows.h>

#include <cstdint>
#include <functional>

// What the director acts on outside its cameras.
struct DirectorOutputs {
    // Makes camera the render camera of the main and the background scene.
    std::function<void(DirectorCamera& camera)> setActiveCamera;
    // The display's brightness level: 0 is black, 1 the saved gamma ramp.
    std::function<void(float level)> setBrightness;
};

class CameraDirector {
public:
    // The index every mode starts from: one sequential step past it wraps to 0.
    static constexpr int32_t kNoCameraYet = 2147483646;
    // Brightness gained or lost per frame, per millisecond since the fade began.
    static constexpr float kFadeRate = 0.0005f;
    // A flight with no more than this left is restarted when it is next shown.
    static constexpr int32_t kRestartBelowMs = 4999;

    // maxBrightness = "GammaControl" x 0.01 + 0.5 (50 gives 1.0).
    static float MaxBrightnessFor(Node& settings);

    // Reads "UseAnimatedCameras", "UseStationaryCameras", "SwitchPeriod" and
    // "RandomView" from settings as it runs; settings must outlive it.
    CameraDirector(Node& settings, CameraLists lists, float maxBrightness, DirectorOutputs outputs);

    // Once per frame.  Both camera kinds on: animated and stationary cameras
    // take turns; "UseAnimatedCameras" off: stationary cameras only; otherwise
    // the animated ones only.  Each of the three modes keeps its own state.
    void UpdateCameraDirector();

    // The next index from each list's shuffle bag.
    int32_t PickRandomAnimated() { return m_AnimatedBag.Draw(); }
    int32_t PickRandomStationary() { return m_StationaryBag.Draw(); }

    const CameraLists& Lists() const { return m_Lists; }
    float MaxBrightness() const { return m_MaxBrightness; }

private:
    enum class Mode { Alternating, Stationary, Animated };
    enum Kind { kAnimated = 0, kStationary = 1 };

    struct ListPosition {
        Kind kind = kAnimated;
        int32_t index = kNoCameraYet;
    };

    // One mode's state; it persists across frames and is read from the
    // settings on the mode's first frame.
    struct ModeState {
        bool initialised = false;
        int32_t switchPeriodMs = 0;
        int32_t nextPeriodMs = 0;
        bool randomView = false;
        DWORD lastCutTime = 0;
        int32_t currentIndex[2] = {kNoCameraYet, kNoCameraYet};
        ListPosition previous;
        bool firstCut = true;
        bool fadingIn = false;
        bool fadingOut = false;
        DWORD fadeStartTime = 0;
        float brightness = 0.0f;
        // The kind of camera now shown; alternating mode starts by leaving a
        // stationary one, so its first camera is animated.
        Kind showing = kStationary;
    };

    void RunMode(ModeState& state, Mode mode);
    // Moves to the next camera; false when there is none to show.
    bool Cut(ModeState& state, Mode mode, DWORD now);
    // At black: releases the new camera and makes it active.
    void HandOver(ModeState& state, Mode mode, DWORD now);
    Kind NextKind(const ModeState& state, Mode mode) const;
    int32_t Advance(Kind kind, int32_t current, bool random);
    std::vector<CameraEntry>& List(Kind kind);
    CameraEntry* EntryAt(ListPosition position);

    Node& m_Settings;
    CameraLists m_Lists;
    ShuffleBag m_AnimatedBag;
    ShuffleBag m_StationaryBag;
    float m_MaxBrightness;
    DirectorOutputs m_Outputs;

    ModeState m_Alternating;
    ModeState m_Stationary;
    ModeState m_Animated;
};
