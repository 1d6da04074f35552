// velmora-view: renders a scene file from a named camera into a PNG.
#include "tools/view/SceneView.h"

#include <host/png.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Prints usage when --help or -h appears anywhere; otherwise parses arguments into a ViewRequest,
// renders it into an image, and writes the image's RGB bytes as a PNG to the screenshot path,
// exiting 2 on bad arguments and 1 on render or write failure.
int main(int argc, char** argv) {
    // Help is checked before parsing, so it wins even when the other arguments would fail to
    // parse.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kViewUsage, stdout);
            return 0;
        }
    }
    ViewRequest request;
    std::string error;
    if (!ParseViewArguments(argc, argv, request, error)) {
        std::fprintf(stderr, "velmora-view: %s\n%s", error.c_str(), kViewUsage);
        return 2;
    }
    host::Image image;
    if (!RenderView(request, image, error)) {
        std::fprintf(stderr, "velmora-view: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> rgb = host::RgbOf(image);
    if (!host::WritePng(request.screenshot, image.width, image.height, rgb.data(), false)) {
        std::fprintf(stderr, "velmora-view: cannot write %s\n", request.screenshot.c_str());
        return 1;
    }
    return 0;
}
