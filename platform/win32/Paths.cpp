#include <host/paths.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return "/tmp";
}

// $name when it is set to an absolute path (as the XDG rules require), else
// fallback below the home folder.
std::string XdgDir(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/') {
        return value;
    }
    return Home() + "/" + fallback;
}

} // namespace

std::string host::ConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", ".config") + "/velmora";
}

std::string host::StateDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state") + "/velmora";
}

std::string host::RuntimeDir() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (value && value[0] == '/' && std::filesystem::is_directory(value, ec)) {
        return value;
    }
    // Without one (a daemon's environment), a folder of this user's own, so
    // one user's show neither blocks nor is blocked by another's.
    const std::string own = "/tmp/velmora-runtime-" + std::to_string(getuid());
    mkdir(own.c_str(), 0700);
    struct stat info {};
    if (lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()) {
        return own;
    }
    return "/tmp";
}

bool host::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}
