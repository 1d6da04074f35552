/*
 * Picks a font file for a LOGFONT from one sans-serif family in one folder. FindFontFile lists
 * candidate names from the most to the least specific style and returns the first that exists in
 * FontDirectory, or an empty string.
 */
#include "platform/d3dx8/font/FontFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace d3dx {

std::string FontDirectory() {
    const char* overridden = std::getenv("VELMORA_FONT_DIR");
    if (overridden && *overridden)
        return overridden;
    return "/usr/share/fonts/truetype/dejavu";
}

std::string FindFontFile(const LOGFONTA& description) {
    const bool bold = description.lfWeight >= FW_SEMIBOLD;
    const bool italic = description.lfItalic != 0;
    std::vector<const char*> names;
    if (bold && italic)
        names.push_back("DejaVuSans-BoldOblique.ttf");
    if (bold)
        names.push_back("DejaVuSans-Bold.ttf");
    if (italic)
        names.push_back("DejaVuSans-Oblique.ttf");
    names.push_back("DejaVuSans.ttf");

    const std::filesystem::path folder = FontDirectory();
    for (const char* name : names) {
        const std::filesystem::path file = folder / name;
        std::error_code error;
        // The error_code overload means a missing or unreadable folder counts as not found instead
        // of throwing.
        if (std::filesystem::is_regular_file(file, error))
            return file.string();
    }
    return {};
}

} // namespace d3dx
