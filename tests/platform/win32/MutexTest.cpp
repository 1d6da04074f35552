// Named mutexes seen across processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process id keeps test binaries that run at the same time from sharing a mutex. Forked
// children receive the parent's already-built string, so both sides use one name.
std::string UniqueName(const char* what) {
    return std::string("Quarnex screensaver mutex/") + what + " " + std::to_string(getpid());
}

// Runs CreateMutexA(name) in a child process; returns the child's last error.
DWORD LastErrorInChild(const std::string& name) {
    // The child reports through its exit code: 1 when the name already existed, 0 when it created
    // a new mutex, and 99 when creation failed. _exit skips the exit handlers and stdio flushing
    // that the child inherited from the parent.
    pid_t child = fork();
    if (child == 0) {
        HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
        _exit(h == nullptr ? 99 : (GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Any other outcome, such as a 99 or a death by signal, maps to 0xFFFFFFFF, which matches none
    // of the expectations below.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1   ? ERROR_ALREADY_EXISTS
           : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ERROR_SUCCESS
                                                           : 0xFFFFFFFF;
}

TEST(MutexTest, ASecondProcessSeesTheMutexWhileTheFirstHoldsIt) {
    const std::string name = UniqueName("held");
    HANDLE first = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(first, nullptr);
    // A successful creation must set the last error to ERROR_SUCCESS rather than leave a stale
    // value.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(LastErrorInChild(name), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Once the only handle is closed, the name is free again, so the next child creates a fresh
    // mutex.
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(LastErrorInChild(name), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(MutexTest, TheMutexGoesAwayWithTheProcessThatHeldIt) {
    const std::string name = UniqueName("child");
    // ready tells the parent that the child's mutex exists; done tells the child that it may exit.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The handle is never closed, so only the end of the child process can release it.
        CreateMutexA(nullptr, FALSE, name.c_str());
        char c = 'r';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1); // hold it until told to end
        _exit(0);
    }
    char c = 0;
    // Blocking until the child has created the mutex keeps the parent from creating it first,
    // which would turn the expected ERROR_ALREADY_EXISTS into ERROR_SUCCESS.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    HANDLE second = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(second);

    ASSERT_EQ(write(done[1], &c, 1), 1);
    // The child must be fully gone before the third creation, which expects a new mutex.
    waitpid(child, nullptr, 0);
    HANDLE third = CreateMutexA(nullptr, FALSE, name.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(third);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) {
        close(fd);
    }
}

TEST(MutexTest, HandlesInOneProcessShareTheMutex) {
    const std::string name = UniqueName("same");
    HANDLE a = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // Both calls ask for initial ownership, but the second opens the existing mutex.
    HANDLE b = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(a, b);
    // Owned once (the second creator's initial ownership is not granted).
    EXPECT_TRUE(ReleaseMutex(b));
    // The release through b brought the single ownership to zero, so a further release through a
    // is refused.
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(CloseHandle(a));
    // With a closed, b alone keeps the named mutex alive for other processes.
    EXPECT_EQ(LastErrorInChild(name), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_FALSE(CloseHandle(b));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LastErrorInChild(name), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(MutexTest, UnnamedMutexesArePrivate) {
    HANDLE a = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE b = CreateMutexA(nullptr, FALSE, nullptr);
    // Two unnamed creations never meet, so the second still reports ERROR_SUCCESS.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(a, b);
    // a was created without ownership, so there is nothing to release.
    EXPECT_FALSE(ReleaseMutex(a));
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
}

} // namespace
