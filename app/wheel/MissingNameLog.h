// Reports a node or material the wheel looks for and the scene lacks: one log
// line per name, however often it is looked up again.
#pragma once

#include <set>
#include <string>

class ILog;

class MissingNameLog {
public:
    explicit MissingNameLog(ILog& log) : m_Log(log) {}

    // Logs the name the first time it is reported.
    void Report(const std::string& name);

private:
    ILog& m_Log;
    std::set<std::string> m_Reported;
};
