// A description of the machine the program really runs on.
#pragma once

#include <string>

namespace host {

// One line naming the operating system, its kernel release and machine type,
// for example "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12 (bookworm))".
std::string OsDescription();

} // namespace host
