/*
 * Lets sound tests read what the process log gained during a call. LogMark opens the log on first
 * use and returns the current text length, and LogLinesSince splits everything after that mark
 * into lines with the time prefix removed.
 */
#include "LogLines.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "storage/ProcessLog.h"

namespace soundtest {

namespace {

// The process id in the name keeps test processes running at once apart.
std::string LogPath() {
    return (std::filesystem::temp_directory_path() /
            ("velmora-sound-log-" + std::to_string(getpid()) + ".log"))
        .string();
}

// Closes the log before removing its file, and ignores a failed removal.
void RemoveLog() {
    g_Log.Close();
    std::error_code ignored;
    std::filesystem::remove(LogPath(), ignored);
}

} // namespace

size_t LogMark() {
    if (!g_Log.IsOpen()) {
        // Opened once per process; the file is removed by the exit handler registered alongside
        // it.
        g_Log.Open(LogPath());
        std::atexit(RemoveLog);
    }
    return g_Log.GetText().size();
}

std::vector<std::string> LogLinesSince(size_t mark) {
    const std::string text = g_Log.GetText().substr(mark);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // "hh:mm:ss - " comes first.
        const size_t prefix = line.find(" - ");
        // A prefix exactly at position 8 is an 8-character time plus " - ", so 11 characters are
        // cut. Lines without it stay whole.
        lines.push_back(prefix == 8 ? line.substr(11) : line);
        start = end + 1;
    }
    return lines;
}

} // namespace soundtest
