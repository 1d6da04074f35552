/*
 * Turns command-line words into a ViewRequest. Options that take a value consume the next word,
 * the one positional word is the scene file, and required fields are checked once the whole list
 * is read. Numbers are parsed strictly, and any problem stops parsing with a one-line reason in
 * error.
 */
#include "tools/view/SceneView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kViewUsage =
    "usage: velmora-view FILE.sss --camera NAME [--time MS] --screenshot OUT.png [--size WxH]\n"
    "                    [--background FILE2.sss]\n"
    "Renders one frame of the scene from the named camera and writes it as PNG.\n"
    "  --time MS        play every transform track to key time MS (one key unit per ms)\n"
    "  --size WxH       picture size (default 800x600)\n"
    "  --background F   draw the scene file F after the scene, from the same camera\n";

namespace {

bool ParseUnsigned(const char* text, unsigned& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // end == text rejects empty or non-numeric text, and *end rejects trailing characters, so
    // 250ms fails. The minus check is needed because strtoul accepts -5 and turns it into a large
    // value.
    if (end == text || *end != '\0' || text[0] == '-' || parsed > 0xFFFFFFFFul) {
        return false;
    }
    value = static_cast<unsigned>(parsed);
    return true;
}

bool ParseSize(const char* text, unsigned& width, unsigned& height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    // Exactly 2 conversions means nothing followed the height: 640x480 gives 2, while 640x480p
    // gives 3 and is rejected. On failure, width and height are left unchanged.
    if (std::sscanf(text, "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 8192 ||
        h > 8192) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace

bool ParseViewArguments(int argc, const char* const* argv, ViewRequest& request,
                        std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--camera" || arg == "--time" || arg == "--screenshot" || arg == "--size" ||
            arg == "--background") {
            if (!hasValue) {
                error = arg + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, so --camera --time makes --time the
            // camera name. A repeated option keeps its last value.
            const char* value = argv[++i];
            if (arg == "--camera") {
                request.cameraName = value;
            } else if (arg == "--screenshot") {
                request.screenshot = value;
            } else if (arg == "--background") {
                request.backgroundFile = value;
            } else if (arg == "--time") {
                unsigned ms = 0;
                if (!ParseUnsigned(value, ms)) {
                    error = std::string("--time wants milliseconds, not \"") + value + "\"";
                    return false;
                }
                request.timeMs = ms;
            } else if (!ParseSize(value, request.width, request.height)) {
                error = std::string("--size wants WxH, not \"") + value + "\"";
                return false;
            }
        } else if (arg.starts_with("--")) {
            error = "unknown option " + arg;
            return false;
        } else if (request.sceneFile.empty()) {
            request.sceneFile = arg;
        } else {
            error = "more than one scene file given";
            return false;
        }
    }
    if (request.sceneFile.empty()) {
        error = "no scene file given";
    } else if (request.cameraName.empty()) {
        error = "no camera given (--camera NAME)";
    } else if (request.screenshot.empty()) {
        error = "no output given (--screenshot OUT.png)";
    }
    // The result is read from error, so error must be empty on entry; only the first missing field
    // is reported.
    return error.empty();
}
