// Whole files on the host's file system: reading only regular files, and
// replacing a file's content so that it is either the old or the new bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

// Opens path for binary reading when it is a regular file; nullptr otherwise
// (absent, a folder, a FIFO or a device: none of them can block the caller).
std::FILE* OpenRegularFile(const std::string& path);

// Reads a regular file whole into out, up to maxBytes; false (error says why)
// when it is absent, not a regular file, larger or unreadable.
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes,
                     std::string* error = nullptr);

// Replaces the content of path with bytes: writes "<path>.tmp-XXXXXX" in the
// same folder, flushes it to the disk and renames it over path.  Temporaries
// that an interrupted earlier write of path left behind are removed first.  On
// failure path is untouched, the temporary is removed and error says why.  A
// replaced file keeps its permissions; a new one is readable by its owner only.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);

// Renames path to "<path><suffix>", numbered (".1", ".2", ...) when that name
// is taken.  True when path is absent or was moved.
bool MoveAside(const std::string& path, const std::string& suffix);

} // namespace host
