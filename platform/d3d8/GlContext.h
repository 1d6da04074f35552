// OpenGL contexts for the device and for adapter queries.
#pragma once

#include <SDL.h>

#include <string>

namespace d3d8gl {

// Creates an OpenGL 4.5 core-profile context (clip control and direct state
// access are part of it) on a window made with SDL_WINDOW_OPENGL, and makes it
// current. Returns nullptr and fills error when the host cannot provide one.
SDL_GLContext CreateCoreContext(SDL_Window* window, std::string& error);

} // namespace d3d8gl
