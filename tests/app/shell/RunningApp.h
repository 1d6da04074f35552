// The application with a running show and no window, fed with messages
// directly, so that what ends the show is visible.
#pragma once

#include "app/ScreensaverApp.h"

#include "tests/Engine/D3DApplication/MemoryLog.h"

class RunningApp : public ScreensaverApp {
public:
    RunningApp() {
        SetLog(log);
        m_bActive = TRUE;
        m_bReady = TRUE;
    }
    void SetDisableOnMouseActivate(int32_t value) {
        m_Settings.Get("DisableOnMouseActivate") = Value(value);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return HandleMessage(nullptr, message, wParam, lParam);
    }
    // The first frame's update arms the input rules.
    void FirstFrame() { UpdateFrame(); }

    MemoryLog log;
};
