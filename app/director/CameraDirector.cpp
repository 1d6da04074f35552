/*
 * Runs the camera cuts frame by frame: UpdateCameraDirector picks a mode from the settings, and
 * RunMode drives that mode's ModeState. When the period passes, Cut advances to the next camera
 * and starts a fade-out; on the first cut it shows the camera at once and fades in instead. At
 * black, HandOver makes the new camera active and freezes or releases cameras. Each mode keeps its
 * own state, so switching modes mid-run resumes the other mode where it stopped.
 */
#include "app/director/CameraDirector.h"

#include <timeapi.h>

#include <algorithm>
#include <limits>

namespace {

// Saturates instead of wrapping: a SwitchPeriod of 3,000,000 s is 3e9 ms and becomes 2147483647.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

float CameraDirector::MaxBrightnessFor(Node& settings) {
    return static_cast<float>(settings.Get("GammaControl").AsInt()) * 0.01f + 0.5f;
}

// The bags are sized from m_Lists after it is moved in; this relies on m_Lists being declared
// before both bags.
CameraDirector::CameraDirector(Node& settings, CameraLists lists, float maxBrightness,
                               DirectorOutputs outputs)
    : m_Settings(settings), m_Lists(std::move(lists)),
      m_AnimatedBag(static_cast<int32_t>(m_Lists.animated.size())),
      m_StationaryBag(static_cast<int32_t>(m_Lists.stationary.size())),
      m_MaxBrightness(maxBrightness), m_Outputs(std::move(outputs)) {}

void CameraDirector::UpdateCameraDirector() {
    const bool useAnimated = m_Settings.Get("UseAnimatedCameras").AsBool();
    const bool useStationary = m_Settings.Get("UseStationaryCameras").AsBool();
    if (useAnimated && useStationary) {
        RunMode(m_Alternating, Mode::Alternating);
    } else if (!useAnimated) {
        RunMode(m_Stationary, Mode::Stationary);
    } else {
        RunMode(m_Animated, Mode::Animated);
    }
}

void CameraDirector::RunMode(ModeState& state, Mode mode) {
    if (!state.initialised) {
        // Seconds become milliseconds in 64 bits before clamping, so a large setting cannot
        // overflow.
        state.switchPeriodMs = ClampToInt32(int64_t{m_Settings.Get("SwitchPeriod").AsInt()} * 1000);
        state.nextPeriodMs = state.switchPeriodMs;
        state.randomView = m_Settings.Get("RandomView").AsBool();
        state.initialised = true;
    }

    const DWORD now = timeGetTime();
    // The first frame always cuts: the timer counts from process start, so
    // waiting for it to pass the period would leave the scenes without the
    // director's camera for a whole period.
    const int64_t sinceCut = static_cast<DWORD>(now - state.lastCutTime);
    if (state.firstCut || sinceCut > state.nextPeriodMs) {
        // With no camera to show, nothing fades and lastCutTime is unchanged, so the cut is
        // retried every frame.
        if (!Cut(state, mode, now)) {
            return;
        }
    }

    if (state.fadingIn) {
        // Uses the time since the fade began, so the step grows each frame: frames 10, 20 and 30
        // ms in add 0.005, 0.01 and 0.015.
        state.brightness += static_cast<float>(now - state.fadeStartTime) * kFadeRate;
        state.brightness = std::min(state.brightness, m_MaxBrightness);
        m_Outputs.setBrightness(state.brightness);
        if (state.brightness >= m_MaxBrightness) {
            state.fadingIn = false;
        }
    }
    if (state.fadingOut) {
        state.brightness -= static_cast<float>(now - state.fadeStartTime) * kFadeRate;
        state.brightness = std::max(state.brightness, 0.0f);
        m_Outputs.setBrightness(state.brightness);
        if (state.brightness <= 0.0f) {
            HandOver(state, mode, now);
        }
    }
}

bool CameraDirector::Cut(ModeState& state, Mode mode, DWORD now) {
    const Kind next = NextKind(state, mode);
    std::vector<CameraEntry>& list = List(next);
    if (list.empty()) {
        return false;
    }
    // Alternating mode leaves the kind shown so far; a one-list mode leaves the same list. This is
    // read before the advance below, so previous keeps the old index.
    const Kind leaving = mode == Mode::Alternating ? state.showing : next;
    state.previous = {leaving, state.currentIndex[leaving]};
    // From kNoCameraYet, a sequential step gives 2147483647, which is past any list, so the first
    // camera is index 0.
    state.currentIndex[next] = Advance(next, state.currentIndex[next], state.randomView);
    state.showing = next;
    CameraEntry& entry = list[static_cast<std::size_t>(state.currentIndex[next])];

    // Copied because the flag is cleared below but still needed for the restart.
    const bool firstCut = state.firstCut;
    if (firstCut) {
        m_Outputs.setActiveCamera(*entry.camera);
        entry.camera->SetAnimationSpeed(entry.speed);
        state.firstCut = false;
        state.fadingIn = true;
    } else {
        state.brightness = m_MaxBrightness;
        state.fadingOut = true;
        CameraEntry* previous = EntryAt(state.previous);
        // A stationary camera has durationMs 0, and no position yet gives null, so only a shown
        // flight loses the time it was on screen.
        if (previous != nullptr && previous->durationMs > 0) {
            const int64_t shownMs = static_cast<DWORD>(now - state.lastCutTime);
            previous->remainingMs = ClampToInt32(int64_t{previous->remainingMs} - shownMs);
        }
    }
    state.fadeStartTime = now;

    state.nextPeriodMs = state.switchPeriodMs;
    if (entry.animated && entry.durationMs >= 1) {
        if (entry.remainingMs <= kRestartBelowMs) {
            entry.camera->StartAnimation(static_cast<DWORD>(entry.startFrame),
                                         static_cast<DWORD>(entry.endFrame), 0, entry.speed, -1);
            entry.camera->SetAnimationSpeed(kFrozenSpeed);
            entry.remainingMs = entry.durationMs;
            // The first camera is on screen already: a restart must not leave
            // it frozen for its whole period.
            if (firstCut) {
                entry.camera->SetAnimationSpeed(entry.speed);
            }
        }
        // With a period of 20000 ms and 15000 left, 14400 < 20000, so the next cut comes after
        // 14000 ms; with 30000 left, the full period holds.
        if (entry.remainingMs - 600 < state.switchPeriodMs) {
            // Cut one second before the flight ends.
            state.nextPeriodMs = entry.remainingMs - 1000;
        }
    }
    state.lastCutTime = now;
    return true;
}

void CameraDirector::HandOver(ModeState& state, Mode mode, DWORD now) {
    state.fadingOut = false;
    state.fadingIn = true;
    state.fadeStartTime = now;

    // One list: the camera left is frozen and the new one released.  Taking
    // turns: only a flying camera is frozen or released.
    const bool oneList = mode != Mode::Alternating;
    CameraEntry& entry =
        List(state.showing)[static_cast<std::size_t>(state.currentIndex[state.showing])];
    CameraEntry* previous = EntryAt(state.previous);
    if (previous != nullptr && (oneList || state.previous.kind == kAnimated)) {
        previous->camera->SetAnimationSpeed(kFrozenSpeed);
    }
    if (oneList || state.showing == kAnimated) {
        entry.camera->SetAnimationSpeed(entry.speed);
    }
    m_Outputs.setActiveCamera(*entry.camera);
}

CameraDirector::Kind CameraDirector::NextKind(const ModeState& state, Mode mode) const {
    switch (mode) {
    case Mode::Animated:
        return kAnimated;
    case Mode::Stationary:
        return kStationary;
    case Mode::Alternating:
        break;
    }
    // Alternating starts from kStationary, so its first camera is animated when that list has one.
    const Kind other = state.showing == kAnimated ? kStationary : kAnimated;
    // With one of the lists empty the other kind keeps the screen.
    const auto& otherList = other == kAnimated ? m_Lists.animated : m_Lists.stationary;
    return otherList.empty() ? state.showing : other;
}

int32_t CameraDirector::Advance(Kind kind, int32_t current, bool random) {
    // Random views draw from the kind's shuffle bag and ignore current; otherwise the index wraps,
    // so 2 of 3 goes to 0.
    if (random) {
        return kind == kAnimated ? PickRandomAnimated() : PickRandomStationary();
    }
    const int64_t next = int64_t{current} + 1;
    return next >= static_cast<int64_t>(List(kind).size()) ? 0 : static_cast<int32_t>(next);
}

std::vector<CameraEntry>& CameraDirector::List(Kind kind) {
    return kind == kAnimated ? m_Lists.animated : m_Lists.stationary;
}

CameraEntry* CameraDirector::EntryAt(ListPosition position) {
    std::vector<CameraEntry>& list = List(position.kind);
    if (position.index < 0 || static_cast<std::size_t>(position.index) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(position.index)];
}
