/*
 * Logs a missing name only on its first report; later repeats are dropped.
 */
#include "app/wheel/MissingNameLog.h"

#include "storage/WriteLog.h"

void MissingNameLog::Report(const std::string& name) {
    if (m_Reported.insert(name).second)
        WriteLog(m_Log, "Water wheel: no \"%s\" in the scene\n", name.c_str());
}
