// Starting another program of this product.
#pragma once

#include <string>
#include <vector>

namespace host {

// Replaces this process with the program called name that lies beside this
// program's executable, else the one found on PATH, with the arguments.
// Returns only when neither could be started, with the reason.
std::string ExecProgramBeside(const std::string& name, const std::vector<std::string>& arguments);

} // namespace host
