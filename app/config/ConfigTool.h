// The settings tool: lists the user settings, changes or resets stored ones
// and previews the show with them.  It writes the same registry key the show
// reads, and only the values it is asked to change.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Starts the show with these arguments; returns only on failure, with the
// reason (tests pass a recorder).
using ShowLauncher = std::function<std::string(const std::vector<std::string>& arguments)>;

// Runs one command (arguments without the program name) and returns the exit
// status: 0 done, 1 the store could not be written or the show started, 2 a
// bad command, setting name or value (nothing written).
int RunConfigTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  const ShowLauncher& launchShow);

// The --help text.
std::string ConfigUsageText();
