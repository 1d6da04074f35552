// The process-wide log.  It is built before every other static object (the
// application object included), and it is never
// destroyed, so objects destroyed at exit can still write to it; the C runtime
// closes its file after the last destructor has run.
#pragma once

#include "storage/LogFile.h"

extern LogFile& g_Log;
