#include "Hive.h"

#include "RegText.h"

#include <host/log_sink.h>
#include <host/paths.h>
#include <host/registry.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win32 {

namespace {

constexpr off_t kMaxHiveSize = 64 << 20;

std::string DamagedNotice(const std::string& path, const std::string& why) {
    return "Registry file " + path + " " + why + "; it is read as empty and kept as " + path +
           ".damaged when the registry is next written\n";
}

bool ReadWhole(int fd, std::string& out) {
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > static_cast<size_t>(kMaxHiveSize)) {
            errno = EFBIG;
            return false;
        }
    }
}

bool WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Hive::Hive(std::string rootName)
    : rootName_(std::move(rootName)), path_(host::Registry::HiveFile(rootName_.c_str())) {
    root_.name = rootName_;
}

Hive::Stamp Hive::StampOf(const std::string& path) {
    Stamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return s;
}

void Hive::Refresh() {
    Stamp now = StampOf(path_);
    if (loaded_ && now == stamp_) {
        return;
    }
    stamp_ = now;
    Load();
}

void Hive::Load() {
    loaded_ = true;
    damaged_ = false;
    root_ = RegKey{};
    root_.name = rootName_;
    if (!stamp_.exists) {
        return;
    }
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    if (fd < 0 || !ReadWhole(fd, text)) {
        int err = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        if (err == ENOENT) {
            return;
        }
        damaged_ = true;
        host::LogLine(
            DamagedNotice(path_, std::string("can't be read (") + std::strerror(err) + ")")
                .c_str());
        return;
    }
    ::close(fd);
    RegParseResult result = ParseRegText(text, rootName_, root_);
    if (!result.ok) {
        damaged_ = true;
        host::LogLine(
            DamagedNotice(path_, "is damaged at line " + std::to_string(result.line)).c_str());
    }
}

bool Hive::MoveDamagedAside() {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    for (int n = 0; n < 1000; ++n) {
        std::string backup =
            path_ + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
        if (::lstat(backup.c_str(), &st) == 0) {
            continue;
        }
        return ::rename(path_.c_str(), backup.c_str()) == 0;
    }
    return false;
}

bool Hive::Commit(RegKey newRoot) {
    std::string folder = host::ConfigDir();
    if (!host::CreateDirectories(folder)) {
        return false;
    }
    if (damaged_ && !MoveDamagedAside()) {
        return false;
    }
    damaged_ = false;
    std::string text = FormatRegText(newRoot, rootName_);
    std::string tmpl = path_ + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteWhole(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmpl.c_str(), path_.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        // The file is as it was before: read it again on the next call.
        loaded_ = false;
        return false;
    }
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    root_ = std::move(newRoot);
    stamp_ = StampOf(path_);
    return true;
}

FILETIME Hive::LastWriteTime() const {
    // 100-nanosecond intervals since 1601-01-01.
    constexpr unsigned long long kEpochDifference = 11644473600ULL * 10000000ULL;
    unsigned long long ticks =
        stamp_.exists ? kEpochDifference + static_cast<unsigned long long>(stamp_.mtimeNs / 100)
                      : 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

HiveFolderLock::HiveFolderLock() {
    std::string folder = host::ConfigDir();
    host::CreateDirectories(folder);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

HiveFolderLock::~HiveFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace win32
