/*
 * Replaces the running process with another program, trying first the file of that name in the
 * running executable's own folder and then a PATH search. It returns only when both attempts fail,
 * giving a message instead.
 */
#include <host/process.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

std::string host::ExecProgramBeside(const std::string& name,
                                    const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = name;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string beside = (self.parent_path() / name).string();
        ::execv(beside.c_str(), argv.data());
    }
    ::execvp(name.c_str(), argv.data());
    // Reached only after both exec calls fail, so errno comes from the PATH search.
    return "cannot start " + name + ": " + std::strerror(errno);
}
