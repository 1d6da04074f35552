#include "storage/ProcessLog.h"

namespace {

// Holds the log without ever running its destructor.  Static objects of
// different files are destroyed in an order the language leaves open, and the
// application's objects write their "Delete ..." lines while they go.
union LogStorage {
    constexpr LogStorage() : log() {}
    ~LogStorage() {}
    LogFile log;
};

constinit LogStorage g_LogStorage;

} // namespace

constinit LogFile& g_Log = g_LogStorage.log;
