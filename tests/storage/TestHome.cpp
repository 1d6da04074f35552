// The private home on Linux: the XDG folders point into it and the text
// registry starts empty.
#include "tests/storage/TestHome.h"

#include <host/paths.h>
#include <host/registry.h>

#include <cstdlib>
#include <random>

// Two random_device draws name a fresh temporary root. The XDG variables point into it before
// host::Registry::Reset runs, and the old working directory is saved before cwd is entered.
TestHome::TestHome() {
    std::random_device random;
    m_Root = std::filesystem::temp_directory_path() /
             ("velmora-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_Root / "config");
    std::filesystem::create_directories(m_Root / "state");
    std::filesystem::create_directories(m_Root / "run");
    std::filesystem::create_directories(m_Root / "cwd");
    setenv("XDG_CONFIG_HOME", (m_Root / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (m_Root / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_Root / "run").c_str(), 1);
    host::Registry::Reset();
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Root / "cwd");
}

// Leaves the directory before removing it, and uses error_code overloads so the destructor cannot
// throw.
TestHome::~TestHome() {
    std::error_code error;
    std::filesystem::current_path(m_PreviousDirectory, error);
    host::Registry::Reset();
    std::filesystem::remove_all(m_Root, error);
}

std::filesystem::path TestHome::StateDir() const {
    return host::StateDir();
}

// A null value removes the variable instead of setting it.
void SetTestVariable(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}
