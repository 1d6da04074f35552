// One registry hive kept in its REGEDIT4 file under host::ConfigDir().
#pragma once

#include "RegTree.h"

#include <winbase.h>

#include <string>
#include <sys/stat.h>

namespace win32 {

class Hive {
public:
    explicit Hive(std::string rootName);

    const std::string& RootName() const { return rootName_; }
    const std::string& FilePath() const { return path_; }

    // Reads the file again when it changed on disk since it was last read or
    // written (another process may have written it).  An unreadable file (or
    // one that is not a regular file) is logged once and read as empty; a
    // damaged one is logged once and read without the lines it can't read.
    void Refresh();
    RegKey& Root() { return root_; }
    // Makes newRoot the content: writes it to a temporary file and renames that
    // over the hive's file.  A damaged file is first moved aside to
    // "<file>.damaged" (numbered when that exists).  False, with nothing
    // changed, when the file cannot be written.
    bool Commit(RegKey newRoot);
    FILETIME LastWriteTime() const;

private:
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& path);
    void Load();

    std::string rootName_;
    std::string path_;
    RegKey root_;
    Stamp stamp_;
    bool loaded_ = false;
    bool damaged_ = false;
};

// Holds an exclusive lock on the hives' folder so that processes writing the
// registry at the same time take turns (each re-reads before it writes).
class HiveFolderLock {
public:
    HiveFolderLock();
    ~HiveFolderLock();
    HiveFolderLock(const HiveFolderLock&) = delete;
    HiveFolderLock& operator=(const HiveFolderLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace win32
