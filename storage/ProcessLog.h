// The process-wide log.  It is constant-initialised, so it exists before every
// other static object (the application object included) and is destroyed after
// them; its file is closed then.
#pragma once

#include "storage/LogFile.h"

extern LogFile g_Log;
