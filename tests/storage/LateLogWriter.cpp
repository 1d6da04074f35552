// A program with a static object that writes to the process log from its
// destructor, as the application object does at exit.  Its own statics are
// constructed before the storage library's, so the object is destroyed after
// whatever the library would destroy.  Argument: the log file to open.
#include "storage/ProcessLog.h"
#include "storage/WriteLog.h"

namespace {

struct WritesAtExit {
    ~WritesAtExit() { WriteLog(g_Log, "written at exit\n"); }
};

WritesAtExit g_WritesAtExit;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    g_Log.Open(argv[1]);
    WriteLog(g_Log, "opened\n");
    return 0;
}
