// Named mutexes over lock files.  Every process that holds a handle to a named
// mutex keeps a shared flock on "<RuntimeDir>/velmora-mutex-<name>.lock"; a
// creator that can take the lock exclusively knows it is the first.  The check
// and the change to a shared lock happen under a second, exclusive lock on
// "<...>.guard", so two processes starting together cannot both be first.
#include <winbase.h>

#include <host/paths.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

struct MutexObject {
    std::string name;
    int lockFd = -1;
    int handles = 0;
    std::thread::id owner;
    unsigned ownedCount = 0;
};

struct MutexHandle {
    MutexObject* object;
};

struct MutexState {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<MutexObject>> named;
    std::map<const MutexHandle*, std::unique_ptr<MutexHandle>> handles;
    std::map<const MutexObject*, std::unique_ptr<MutexObject>> unnamed;
};

MutexState& State() {
    static MutexState* state = new MutexState;
    return *state;
}

// Letters, digits, '.', '-' and '_' stay; every other byte becomes %XX, so
// different names give different files.
std::string LockPath(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '-' || c == '_') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    return host::RuntimeDir() + "/velmora-mutex-" + encoded + ".lock";
}

int FlockRetrying(int fd, int op) {
    int rc;
    while ((rc = ::flock(fd, op)) != 0 && errno == EINTR) {
    }
    return rc;
}

// Opens the lock file and takes a shared lock on it; *first tells whether no
// other process held one.  Returns the descriptor or -1.
int TakeLock(const std::string& name, bool* first) {
    std::string path = LockPath(name);
    int guard = ::open((path + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (guard < 0) {
        return -1;
    }
    FlockRetrying(guard, LOCK_EX);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        *first = FlockRetrying(fd, LOCK_EX | LOCK_NB) == 0;
        if (FlockRetrying(fd, LOCK_SH) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::close(guard);
    return fd;
}

HANDLE NewHandle(MutexState& state, MutexObject* object) {
    auto handle = std::make_unique<MutexHandle>(MutexHandle{object});
    const MutexHandle* id = handle.get();
    state.handles.emplace(id, std::move(handle));
    ++object->handles;
    return const_cast<MutexHandle*>(id);
}

} // namespace

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
    MutexState& state = State();
    std::lock_guard guard(state.mutex);
    MutexObject* object = nullptr;
    bool existed = false;
    if (!lpName || !*lpName) {
        auto owned = std::make_unique<MutexObject>();
        object = owned.get();
        state.unnamed.emplace(object, std::move(owned));
    } else if (auto it = state.named.find(lpName); it != state.named.end()) {
        object = it->second.get();
        existed = true;
    } else {
        bool first = false;
        int fd = TakeLock(lpName, &first);
        if (fd < 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        auto owned = std::make_unique<MutexObject>();
        owned->name = lpName;
        owned->lockFd = fd;
        object = owned.get();
        state.named.emplace(lpName, std::move(owned));
        existed = !first;
    }
    if (bInitialOwner && !existed) {
        object->owner = std::this_thread::get_id();
        object->ownedCount = 1;
    }
    HANDLE handle = NewHandle(state, object);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    MutexState& state = State();
    std::lock_guard guard(state.mutex);
    auto it = state.handles.find(static_cast<const MutexHandle*>(hMutex));
    if (it == state.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MutexObject* object = it->second->object;
    if (object->ownedCount == 0 || object->owner != std::this_thread::get_id()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    --object->ownedCount;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    MutexState& state = State();
    std::lock_guard guard(state.mutex);
    auto it = state.handles.find(static_cast<const MutexHandle*>(hObject));
    if (it == state.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MutexObject* object = it->second->object;
    state.handles.erase(it);
    if (--object->handles > 0) {
        return TRUE;
    }
    if (object->name.empty()) {
        state.unnamed.erase(object);
    } else {
        // The lock file stays: removing it could let two processes lock different files.
        ::close(object->lockFd);
        state.named.erase(object->name);
    }
    return TRUE;
}
