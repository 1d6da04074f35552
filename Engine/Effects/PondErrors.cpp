/*
 * Logs a pond failure site under the shared source name, using the enum's value as the line
 * number.
 */
#include "Engine/Effects/PondErrors.h"

#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

void LogPondError(PondErrorLine line) {
    WriteErrorSite(g_Log, kPondLogSource, static_cast<unsigned>(line));
}
