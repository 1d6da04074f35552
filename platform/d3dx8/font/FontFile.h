// Where the font files for a GDI font description are found.
#pragma once

#include <string>

#include <wingdi.h>

namespace d3dx {

// The folder searched: $VELMORA_FONT_DIR when set and not empty, else the
// DejaVu folder of the system's fonts.
std::string FontDirectory();

// The best installed file of the sans-serif family for the description:
// bold for weights from FW_SEMIBOLD up, oblique for italics, falling back to
// the regular face.  Every face name maps to this family.  Empty when none of
// the files exists.
std::string FindFontFile(const LOGFONTA& description);

} // namespace d3dx
