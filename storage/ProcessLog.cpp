#include "storage/ProcessLog.h"

#include <new>

namespace {

// Storage for the log whose destructor never runs.  Static objects of
// different files are destroyed in an order the language leaves open, and the
// application's objects write their "Delete ..." lines while they go.
union LogStorage {
    constexpr LogStorage() : unused() {}
    ~LogStorage() {}
    char unused;
    LogFile log;
};

constinit LogStorage g_LogStorage;

// Builds the log before the static objects of every other file (the lowest
// priority number a program may use), whatever order the linker chose.
struct LogBuilder {
    LogBuilder() { new (&g_LogStorage.log) LogFile(); }
};
__attribute__((init_priority(101))) LogBuilder g_LogBuilder;

} // namespace

// The address is fixed at compile time, so the reference is usable from the
// start; the object behind it is built first of all static objects.
constinit LogFile& g_Log = g_LogStorage.log;
