// The settings tool's entry point.
#include "app/config/ConfigTool.h"

#include <host/process.h>

#include <iostream>

int main(int argc, char** argv) {
    // Drops the program name. The launcher passes the preview arguments to host::ExecProgramBeside
    // for "velmora", and its returned text is the failure reason.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunConfigTool(arguments, std::cout, std::cerr, [](const std::vector<std::string>& args) {
        return host::ExecProgramBeside("velmora", args);
    });
}
