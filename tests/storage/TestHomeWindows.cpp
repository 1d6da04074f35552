// The private home on Windows: %APPDATA% and %LOCALAPPDATA% point into it, and
// the tests' registry keys (HKEY_CURRENT_USER\Software\VelmoraTest) start and
// end empty.
#include "tests/storage/TestHome.h"

#include <host/paths.h>

#include <shlwapi.h>

#include <random>

namespace {

// Parent of the key the storage tests write to, so clearing it removes all their values.
constexpr const char* kTestKey = "Software\\VelmoraTest";
// Names the home to processes started by the test (death tests).
constexpr const char* kHomeVariable = "VELMORA_TEST_HOME";

// SHDeleteKeyA removes the key with all its sub-keys; its result is ignored, so an absent key is
// no error.
void ClearTestKey() {
    SHDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
}

} // namespace

TestHome::TestHome() {
    char inherited[MAX_PATH] = {};
    // GetEnvironmentVariableA returns 0 when the variable is unset and the needed size when the
    // value does not fit, so only a value that fit the buffer is taken over.
    const DWORD length = GetEnvironmentVariableA(kHomeVariable, inherited, sizeof inherited);
    if (length > 0 && length < sizeof inherited) {
        m_Root = inherited;
        m_Owned = false;
        m_PreviousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(m_Root / "cwd");
        // A child only enters the parent's cwd; it neither creates folders nor clears the key.
        return;
    }
    std::random_device random;
    m_Root = std::filesystem::temp_directory_path() /
             ("velmora-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    for (const char* folder : {"config", "state", "cwd"}) {
        std::filesystem::create_directories(m_Root / folder);
    }
    SetEnvironmentVariableA("APPDATA", (m_Root / "config").string().c_str());
    SetEnvironmentVariableA("LOCALAPPDATA", (m_Root / "state").string().c_str());
    // Published so that processes started by the test find this home and share it.
    SetEnvironmentVariableA(kHomeVariable, m_Root.string().c_str());
    ClearTestKey();
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Root / "cwd");
}

TestHome::~TestHome() {
    std::error_code error;
    std::filesystem::current_path(m_PreviousDirectory, error);
    // A child's home belongs to its parent, which removes it.
    if (!m_Owned) {
        return;
    }
    // A null value deletes the variable.
    SetEnvironmentVariableA(kHomeVariable, nullptr);
    ClearTestKey();
    std::filesystem::remove_all(m_Root, error);
}

std::filesystem::path TestHome::StateDir() const {
    return host::StateDir();
}

void SetTestVariable(const char* name, const char* value) {
    SetEnvironmentVariableA(name, value);
}
