// On Windows the font mapper of GDI picks the face: the "file" handed to
// FontFace::Open is the description itself, "face name;weight;italic".
#include "platform/d3dx8/font/FontFile.h"

#include <cstdio>

namespace d3dx {

std::string FontDirectory() {
    return {};
}

std::string FindFontFile(const LOGFONTA& description) {
    char key[LF_FACESIZE + 32];
    std::snprintf(key, sizeof key, "%.*s;%ld;%d", int(LF_FACESIZE), description.lfFaceName,
                  long(description.lfWeight), description.lfItalic ? 1 : 0);
    return key;
}

} // namespace d3dx
