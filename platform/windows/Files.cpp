// Regular-file reads, atomic whole-file writes and moving damaged files aside,
// over the Win32 file functions.
#include <host/files.h>

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace host {

namespace {

// Separates the target's name from the random suffix of its temporaries; RemoveLeftovers matches
// on base plus this same marker.
constexpr const char* kTempMarker = ".tmp-";

// Appends the calling thread's last Win32 error code, so it must run right after the failing call;
// a null error skips the message.
void SetError(std::string* error, const std::string& what) {
    if (error) {
        *error = what + " (Windows error " + std::to_string(GetLastError()) + ")";
    }
}

// True for a plain file on a disk: not a folder, a device or a pipe.
bool IsRegularFile(const std::string& path) {
    // The attribute check rejects missing paths, folders and devices without opening anything.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        return false;
    }
    // Read and write sharing lets the probe open a file another process holds open; GetFileType
    // then rejects pipes and character devices that passed the attribute check.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return disk;
}

// Temporaries an interrupted earlier write of base left in folder.
void RemoveLeftovers(const std::filesystem::path& folder, const std::string& base) {
    std::error_code ec;
    const std::string prefix = base + kTempMarker;
    // With ec, an unreadable folder yields an empty loop instead of throwing, and failed removals
    // are ignored.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // At least one character must follow the prefix: for base "a.cfg" this removes
        // "a.cfg.tmp-042137" but keeps "a.cfg.tmp-" and "b.cfg.tmp-1".
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

} // namespace

// Returns nullptr for anything IsRegularFile rejects, otherwise a binary stream the caller must
// fclose.
std::FILE* OpenRegularFile(const std::string& path) {
    if (!IsRegularFile(path)) {
        return nullptr;
    }
    return std::fopen(path.c_str(), "rb");
}

bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes,
                     std::string* error) {
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) {
        SetError(error, "cannot open " + path + " as a regular file");
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t n = 0;
    bool tooLarge = false;
    // The size check runs before appending: with maxBytes 100000, a 120000-byte file stops at the
    // second chunk (65536 + 54464 > 100000).
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        if (bytes.size() + n > maxBytes) {
            tooLarge = true;
            break;
        }
        bytes.append(buffer, n);
    }
    // ferror is read before fclose releases the stream; a size failure is reported ahead of a read
    // error.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        if (error) {
            *error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        }
        return false;
    }
    if (failed) {
        SetError(error, "cannot read " + path);
        return false;
    }
    // out is changed only on success.
    out = std::move(bytes);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string base = target.filename().string();
    // Removes temporaries that earlier interrupted writes to this same name left behind, before
    // creating a new one.
    RemoveLeftovers(folder, base);

    std::random_device random;
    std::string temp;
    std::FILE* file = nullptr;
    // Mode "wbx" fails when the name exists, so a clash just draws another six-digit suffix; after
    // 16 clashes the write gives up.
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
        char suffix[8];
        // suffix holds six digits plus the terminator.
        std::snprintf(suffix, sizeof(suffix), "%06u", unsigned(random() % 1000000u));
        temp = (folder / (base + kTempMarker + suffix)).string();
        file = std::fopen(temp.c_str(), "wbx");
    }
    if (file == nullptr) {
        SetError(error, "cannot create a temporary file beside " + path);
        return false;
    }
    // Each step sits left of &&, so it runs even after an earlier failure: the file is always
    // flushed, committed and closed. The commit puts the data on disk before the rename exposes it
    // under path.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = _commit(_fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        SetError(error, "cannot write " + temp);
        DeleteFileA(temp.c_str());
        return false;
    }
    // The target is replaced only by a complete temporary, so path never holds partly written
    // bytes; on failure the temporary is deleted and the old file stays.
    if (!MoveFileExA(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetError(error, "cannot replace " + path);
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

// Returns true when nothing is at path. Otherwise it takes the first free name: with ".bad" and
// "x.ini.bad" already taken, the file moves to "x.ini.bad.1".
bool MoveAside(const std::string& path, const std::string& suffix) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    std::string aside = path + suffix;
    for (int n = 1; GetFileAttributesA(aside.c_str()) != INVALID_FILE_ATTRIBUTES; ++n) {
        aside = path + suffix + "." + std::to_string(n);
    }
    return MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace host
