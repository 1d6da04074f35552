// Lets the platform write a line to the program's log without depending on it:
// the log installs a sink at start-up.  Lines end with "\n" and carry no time
// prefix.  Without a sink they go to standard error, and are also kept until
// ReplayEarlyLines.
#pragma once

namespace host {

using LogSink = void (*)(const char* line);

// Installs the sink (nullptr restores standard error); returns the previous one.
LogSink SetLogSink(LogSink sink);
// Hands the line to the sink.
void LogLine(const char* line);
// Hands the lines that went to standard error while no sink was installed to
// the current sink and forgets them: start-up problems found before the log
// was open reach the log too.
void ReplayEarlyLines();

} // namespace host
