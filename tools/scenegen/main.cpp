// velmora-scenegen OUTDIR: writes velmora1.sss and velmora2.sss.
#include "tools/scenegen/Scenes.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    // Exactly one argument, the output directory, is accepted. Anything else prints the usage and
    // exits with 2, kept apart from the 1 used for write failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-scenegen OUTDIR\n"
                             "Writes the show's scene files velmora1.sss (main) and velmora2.sss\n"
                             "(background) into OUTDIR.\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        // The main scene is written first; an exception there skips the background scene entirely.
        scenegen::MainScene().WriteFile(dir + "/velmora1.sss");
        scenegen::BackgroundScene().WriteFile(dir + "/velmora2.sss");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-scenegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
