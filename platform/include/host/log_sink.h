// Lets the platform write a line to the program's log without depending on it:
// the log installs a sink at start-up.  Lines end with "\n" and carry no time
// prefix.  Without a sink they go to standard error.
#pragma once

namespace host {

using LogSink = void (*)(const char* line);

// Installs the sink (nullptr restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);
// Hands the line to the sink.
void LogLine(const char* line);

} // namespace host
