// The connection to the host's display, which windows, input and the Direct3D
// device all need.
#pragma once

#include <string>

namespace host {

// Connects to the desktop display (X11, else Wayland, unless SDL_VIDEODRIVER
// names another host video driver) on the first call; later calls give the
// same answer.  On failure `reason`, when given, receives a one-line
// description.  Window creation and the system metrics connect on demand.
bool OpenDisplay(std::string* reason = nullptr);

// Whether a display connection is open now (never connects).
bool DisplayIsOpen();

} // namespace host
