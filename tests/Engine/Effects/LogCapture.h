// Collects the log lines written while a test runs, from the process-wide
// log's in-memory text.
#pragma once

#include "storage/ProcessLog.h"

#include <filesystem>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        if (!g_Log.IsOpen())
            g_Log.Open(std::filesystem::temp_directory_path() / "velmora-effects-tests.log");
        m_Start = g_Log.GetText().size();
    }

    // The lines written since construction, without their time prefix.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        const std::string text = g_Log.GetText().substr(m_Start);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(start, end - start);
            // Every line starts with the time as "hh:mm:ss - ".
            const bool timed = line.size() >= 11 && line[2] == ':' && line[5] == ':' &&
                               line.compare(8, 3, " - ") == 0;
            result.push_back(timed ? line.substr(11) : "untimed: " + line);
            start = end;
        }
        return result;
    }

private:
    size_t m_Start = 0;
};
