/*
 * Opens its own X connection, makes a plain black window and maps it, then reads its pixels back
 * as packed RGB or destroys it on request. The constructor leaves m_Window at 0 when no display
 * opens, and Read, Destroy and the destructor check that field before touching the window. Destroy
 * zeroes m_Window, so the destructor then only closes the connection.
 */
#include "tests/app/show/HostXWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

HostXWindow::HostXWindow(int x, int y, int width, int height) : m_Width(width), m_Height(height) {
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    m_Display = display;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, unsigned(width),
                            unsigned(height), 0, BlackPixel(display, screen),
                            BlackPixel(display, screen));
    // Without StructureNotifyMask the server never sends the MapNotify that the loop below waits
    // for.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // Mapped before anyone draws into it.
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    XSync(display, False);
    m_Window = window;
}

HostXWindow::~HostXWindow() {
    if (m_Display == nullptr) {
        return;
    }
    auto* display = static_cast<Display*>(m_Display);
    if (m_Window != 0) {
        XDestroyWindow(display, Window(m_Window));
    }
    XCloseDisplay(display);
}

void HostXWindow::Destroy() {
    if (m_Window != 0) {
        auto* display = static_cast<Display*>(m_Display);
        XDestroyWindow(display, Window(m_Window));
        // The sync makes the server drop the window before returning, so a process drawing into it
        // finds it gone at once.
        XSync(display, False);
        m_Window = 0;
    }
}

PngImage HostXWindow::Read() const {
    PngImage picture;
    if (m_Window == 0) {
        return picture;
    }
    auto* display = static_cast<Display*>(m_Display);
    XImage* image = XGetImage(display, Window(m_Window), 0, 0, unsigned(m_Width),
                              unsigned(m_Height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return picture;
    }
    picture.width = uint32_t(m_Width);
    picture.height = uint32_t(m_Height);
    // Three bytes a pixel, rows from top to bottom: 320 by 200 gives 192000 bytes.
    picture.rgb.resize(size_t(m_Width) * size_t(m_Height) * 3);
    for (int y = 0; y < m_Height; ++y) {
        for (int x = 0; x < m_Width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &picture.rgb[(size_t(y) * size_t(m_Width) + size_t(x)) * 3];
            // With masks 0xff0000, 0xff00 and 0xff, pixel 0x00ff8040 gives red 0xff, green 0x80
            // and blue 0x40.
            out[0] = uint8_t((pixel & image->red_mask) >> 16);
            out[1] = uint8_t((pixel & image->green_mask) >> 8);
            out[2] = uint8_t(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return picture;
}
