// Running the built program from a test: its exit code and output, its log's
// lines, and pixel statistics of the pictures it writes.
#pragma once

#include "tests/app/shell/PngReader.h"
#include "tests/storage/TestHome.h"

#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;
    std::string output; // standard output and error
};

// Runs velmora (the path in VELMORA_EXE) in the home's current directory,
// after a shell prefix such as "env -u DISPLAY".
ProgramResult RunProgram(const TestHome& home, const std::string& arguments,
                         const std::string& prefix = "");

// The log's lines without their time prefix.
std::vector<std::string> LogLines(const TestHome& home);

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& prefix);

// Whether expected appears in lines in order, other lines allowed between.
bool ContainsInOrder(const std::vector<std::string>& lines,
                     const std::vector<std::string>& expected);

// How much of a picture is something to look at.
struct PictureStatistics {
    double litShare = 0.0;      // share of pixels brighter than near-black
    double luminanceSpread = 0.0; // standard deviation of the luminance, 0..255
    size_t colours = 0;         // distinct colours at 5 bits per channel
};
PictureStatistics Statistics(const PngImage& image);
