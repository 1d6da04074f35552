// Cameras and director outputs that record what the director asks of them, in
// one ordered list of events.
#pragma once

#include "app/director/CameraEntry.h"

#include <string>
#include <vector>

struct DirectorEvent {
    enum Kind { Start, Speed, Active, Brightness } kind;
    std::string camera; // empty for Brightness
    float value = 0.0f; // speed or brightness level
    DWORD from = 0, to = 0, offset = 0;
    LONG loops = 0;
};

class FakeCamera : public DirectorCamera {
public:
    FakeCamera(std::string name, std::vector<DirectorEvent>& events)
        : m_Name(std::move(name)), m_Events(events) {}

    void StartAnimation(DWORD from, DWORD to, DWORD offsetMs, float speed, LONG loops) override {
        m_Events.push_back({DirectorEvent::Start, m_Name, speed, from, to, offsetMs, loops});
    }
    void SetAnimationSpeed(float speed) override {
        m_Events.push_back({DirectorEvent::Speed, m_Name, speed});
    }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
    std::vector<DirectorEvent>& m_Events;
};
