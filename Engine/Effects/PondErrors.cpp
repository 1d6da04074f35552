#include "Engine/Effects/PondErrors.h"

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

void LogPondError(PondErrorLine line) {
    WriteLog(g_Log, "Error in %s, line %u\n", kPondLogSource, static_cast<unsigned>(line));
}
