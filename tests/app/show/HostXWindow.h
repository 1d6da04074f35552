// A plain X window made by a test, standing in for a screensaver host's
// window, and the picture it shows.  Kept apart from test code because the X
// headers define macros (None, Bool) that clash with GoogleTest.
#pragma once

#include "tests/app/shell/PngReader.h"

#include <cstdint>

class HostXWindow {
public:
    // A mapped, black window of that size at (x, y) on the display in DISPLAY.
    // What it shows can only be read where no other window covers it.
    HostXWindow(int x, int y, int width, int height);
    ~HostXWindow();
    HostXWindow(const HostXWindow&) = delete;
    HostXWindow& operator=(const HostXWindow&) = delete;

    // 0 when there is no display.
    uint64_t Id() const { return m_Window; }
    // What the window shows now; empty when it cannot be read.
    PngImage Read() const;
    // Destroys the window, as a host does when it ends the show.
    void Destroy();

private:
    void* m_Display = nullptr;
    uint64_t m_Window = 0;
    int m_Width = 0;
    int m_Height = 0;
};
