/*
 * Keeps one registry hive in memory in step with its text file. Refresh compares a stat stamp
 * (device, inode, size, mtime) with the one from the last read or write, and reloads only on
 * change or when forced. Load parses with ParseRegText; it marks the hive damaged and logs when
 * reading or parsing fails. Commit writes the whole new tree atomically, moving a damaged file
 * aside first. HiveFolderLock makes processes take turns through flock on the config folder.
 */
#include "Hive.h"

#include "RegText.h"

#include <host/files.h>
#include <host/log_sink.h>
#include <host/paths.h>
#include <host/registry.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win32 {

namespace {

// A 64 MiB read limit. A larger file fails to read and is handled as damaged.
constexpr size_t kMaxHiveSize = 64 << 20;

std::string DamagedNotice(const std::string& path, const std::string& why,
                          const std::string& consequence) {
    return "Registry file " + path + " " + why + "; " + consequence + " and it is kept as " + path +
           ".damaged when the registry is next written\n";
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
    // A cleared loaded_ forces a reload even when the stamp is unchanged.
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
    std::string text;
    std::string why;
    if (!host::ReadRegularFile(path_, text, kMaxHiveSize, &why)) {
        // A file removed between the stat and the read is treated as absent, not damaged.
        if (!StampOf(path_).exists) {
            return; // removed since it was looked at
        }
        damaged_ = true;
        host::LogLine(DamagedNotice(path_, why, "it is read as empty").c_str());
        return;
    }
    RegParseResult result = ParseRegText(text, rootName_, root_);
    if (!result.ok) {
        damaged_ = true;
        host::LogLine(DamagedNotice(path_, "is damaged at line " + std::to_string(result.line),
                                    "the lines that can't be read are skipped")
                          .c_str());
    }
}

bool Hive::Commit(RegKey newRoot) {
    std::string folder = host::ConfigDir();
    if (!host::CreateDirectories(folder)) {
        return false;
    }
    // The damaged file's content is kept aside before the new file replaces it.
    if (damaged_ && !host::MoveAside(path_, ".damaged")) {
        return false;
    }
    damaged_ = false;
    std::string why;
    if (!host::WriteFileAtomically(path_, FormatRegText(newRoot, rootName_), &why)) {
        host::LogLine(("Registry file " + why + "\n").c_str());
        // The file is as it was before: read it again on the next call.
        loaded_ = false;
        return false;
    }
    root_ = std::move(newRoot);
    // Taking the stamp after the write stops this process's own write from triggering a reload.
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
        // Retries when a signal interrupts the wait. The lock lasts until the destructor closes
        // fd_; if the open fails, no lock is held.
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
