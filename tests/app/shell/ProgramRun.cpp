/*
 * Runs the built program through the shell and reads back what it left behind. Output and exit
 * status go to files in the test home, and RunProgram then reads them. The other helpers read the
 * program's log, search its lines, and measure how bright and varied a PNG picture is.
 */
#include "tests/app/shell/ProgramRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unordered_set>

#ifndef VELMORA_EXE
#error "VELMORA_EXE names the program under test"
#endif

namespace fs = std::filesystem;

ProgramResult RunProgram(const TestHome& home, const std::string& arguments,
                         const std::string& prefix) {
    const fs::path outputFile = home.Root() / "output";
    const fs::path codeFile = home.Root() / "exit-code";
    // Output and errors go to one file and the program's $? to a second, so its exit code is kept
    // even though the command list ends with a successful echo.
    const std::string command = prefix + " '" VELMORA_EXE "' " + arguments + " >'" +
                                outputFile.string() + "' 2>&1; echo $? > '" + codeFile.string() +
                                "'";
    ProgramResult result;
    // The command list ends with echo, so a nonzero result means the shell itself failed. In that
    // case exitCode stays -1 and output stays empty.
    if (std::system(command.c_str()) != 0) {
        return result;
    }
    std::istringstream code(ReadWholeFile(codeFile));
    code >> result.exitCode;
    result.output = ReadWholeFile(outputFile);
    return result;
}

std::vector<std::string> LogLines(const TestHome& home) {
    std::istringstream text(ReadWholeFile(home.StateDir() / "Velmora.log"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        // A line with " - " at positions 8 to 10 loses its first 11 characters; any other line is
        // kept whole.
        lines.push_back(line.size() >= 11 && line.compare(8, 3, " - ") == 0 ? line.substr(11)
                                                                            : line);
    }
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

bool ContainsInOrder(const std::vector<std::string>& lines,
                     const std::vector<std::string>& expected) {
    auto at = lines.begin();
    for (const std::string& wanted : expected) {
        // Each search starts after the previous match, so an expected line given twice needs two
        // matching lines.
        at = std::find(at, lines.end(), wanted);
        if (at == lines.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

PictureStatistics Statistics(const PngImage& image) {
    PictureStatistics statistics;
    const size_t pixels = size_t(image.width) * image.height;
    // An empty image gives all-zero statistics instead of dividing by zero.
    if (pixels == 0) {
        return statistics;
    }
    size_t lit = 0;
    double sum = 0.0, squares = 0.0;
    std::unordered_set<uint32_t> colours;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.rgb[i * 3];
        // Uses the 0.299/0.587/0.114 luminance weights, and anything above 16 counts as lit.
        const double luminance = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        lit += luminance > 16.0 ? 1 : 0;
        sum += luminance;
        squares += luminance * luminance;
        // Keeps the top 5 bits of each channel as a 15-bit key, so nearly equal shades count as
        // one colour.
        colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
    }
    const double mean = sum / double(pixels);
    statistics.litShare = double(lit) / double(pixels);
    // The variance is the mean of squares minus the squared mean, clamped at zero in case rounding
    // pushes it below.
    statistics.luminanceSpread = std::sqrt(std::max(0.0, squares / double(pixels) - mean * mean));
    statistics.colours = colours.size();
    return statistics;
}
