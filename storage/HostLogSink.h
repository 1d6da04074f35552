// Routes the platform's own log lines (host::LogLine) into a log, each with the
// usual time prefix.
#pragma once

#include "storage/ILog.h"

// nullptr sends the platform's lines back to standard error.  The log must
// outlive the routing.
void RouteHostLogTo(ILog* log);
