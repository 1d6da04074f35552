#include "storage/ProcessLog.h"

constinit LogFile g_Log;
