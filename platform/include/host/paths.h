// Where the host keeps per-user files.
#pragma once

#include <string>

namespace host {

// $XDG_CONFIG_HOME/velmora, default ~/.config/velmora (the registry files).
std::string ConfigDir();
// $XDG_STATE_HOME/velmora, default ~/.local/state/velmora (the log).
std::string StateDir();
// $XDG_RUNTIME_DIR, else /tmp/velmora-runtime-<uid> (made private to the
// user; /tmp itself if that cannot be had): lock files of named mutexes.
std::string RuntimeDir();
// Creates the directory and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

} // namespace host
