// The scene viewer: renders one frame of a scene file from one of its
// cameras with the engine's own scene graph and device, for content work and
// for display tests.
#pragma once

#include <host/screenshot.h>

#include <optional>
#include <string>

struct ViewRequest {
    std::string sceneFile;
    std::string cameraName;
    // Key time in milliseconds every track is played to; none: key 0.
    std::optional<unsigned> timeMs;
    std::string screenshot;
    unsigned width = 800;
    unsigned height = 600;
    // Drawn after the scene, from the same camera.
    std::string backgroundFile;
};

// Reads "FILE.sss --camera NAME [--time MS] --screenshot OUT.png [--size WxH]
// [--background FILE2.sss]"; false with a one-line reason when they do not
// make a request.
bool ParseViewArguments(int argc, const char* const* argv, ViewRequest& request,
                        std::string& error);

extern const char* const kViewUsage;

// Opens a hidden window and a device of the requested size, loads the scenes,
// sets the camera, draws one frame and reads the back buffer.  False with a
// one-line reason on the first failure.
bool RenderView(const ViewRequest& request, host::Image& image, std::string& error);
