// Regular-file reads, atomic whole-file writes and moving damaged files aside.
#include <host/files.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempSuffixLength = 6; // the XXXXXX of mkostemp

// Writes only when the caller passed a string, in the form "what (system message)".
void SetError(std::string* error, const std::string& what, int err) {
    if (error) {
        *error = what + " (" + std::strerror(err) + ")";
    }
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".", so the folder can always be opened.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens without blocking (a FIFO with no writer would wait forever), then
// refuses anything that is not a regular file.
int OpenRegularFd(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // EINVAL signals "not a regular file" to ReadRegularFile's message. A failed fstat reports
        // the same way.
        errno = EINVAL;
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored once the file is known to be regular, so later reads wait
    // normally.
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write leaves the rest in bytes and the loop writes it next.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Removes "<base>.tmp-XXXXXX" files in folder: what a write of the same file
// left when it was killed before its rename.
void RemoveLeftovers(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = base + std::string(kTempMarker);
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        // The exact length check leaves other files alone, such as "<base>.tmp-old" or other names
        // that start with the prefix.
        if (name.size() == prefix.size() + kTempSuffixLength && name.starts_with(prefix)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

std::FILE* OpenRegularFile(const std::string& path) {
    int fd = OpenRegularFd(path);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    // If fdopen fails, the descriptor is closed here so it is not left open.
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes,
                     std::string* error) {
    // On failure, out may still hold the bytes read before the error.
    out.clear();
    int fd = OpenRegularFd(path);
    if (fd < 0) {
        SetError(error, errno == EINVAL ? "is not a regular file" : "can't be opened", errno);
        return false;
    }
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetError(error, "can't be read", errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        // With maxBytes 100, a 100-byte file is accepted. A 101-byte file fails with EFBIG on the
        // read that crosses the limit.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            SetError(error, "is too large", EFBIG);
            ::close(fd);
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string folder = FolderOf(path);
    // The temporary file is created beside the target so that the final rename replaces it in the
    // same folder.
    RemoveLeftovers(folder, BaseOf(path));
    std::string temp = path + std::string(kTempMarker) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "can't create " + temp, errno);
        return false;
    }
    struct stat old {};
    // An existing regular file's permission bits carry over. Otherwise the temporary file keeps
    // its creation mode.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, bytes);
    // errno is saved right after writing, before later calls can change it.
    int err = errno;
    // The data is flushed before the rename so the new name never points at unwritten content.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // Any failure removes the temporary file and leaves the target as it was.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "can't write " + path, err);
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool MoveAside(const std::string& path, const std::string& suffix) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // A path that does not exist counts as success, since there is nothing to move.
        return errno == ENOENT;
    }
    for (int n = 0; n < 1000; ++n) {
        // Tries "<path><suffix>", then ".1" through ".999". It gives up, returning false, once all
        // are taken. lstat makes a dangling symlink count as taken.
        std::string backup = path + suffix + (n == 0 ? std::string() : "." + std::to_string(n));
        if (::lstat(backup.c_str(), &st) == 0) {
            continue;
        }
        return ::rename(path.c_str(), backup.c_str()) == 0;
    }
    return false;
}

} // namespace host
