// Test support: the lines the process log received during a test.
#pragma once

#include <string>
#include <vector>

namespace soundtest {

// Opens the process log on a temporary file (once) and returns the position
// from which LogLinesSince reads.
size_t LogMark();
// The lines written since mark, without their time prefix.
std::vector<std::string> LogLinesSince(size_t mark);

} // namespace soundtest
