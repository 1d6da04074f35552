// Whole-file writes that leave the old file or the new one and nothing else,
// and reads that never block on something that is not a regular file.
#include <host/files.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart; remove_all clears leftovers from an earlier
        // run.
        dir_ = fs::temp_directory_path() / ("velmora-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "values.txt").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sorted, so the comparison does not depend on directory order; the tests use it to prove no
    // temporary file remains.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(FilesTest, AWriteReplacesTheContentAndKeepsThePermissions) {
    ASSERT_TRUE(host::WriteFileAtomically(path_, "old\n"));
    // A newly created file gets owner read and write only.
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Permissions changed by hand must survive the replacing write.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(host::WriteFileAtomically(path_, "new\n"));
    EXPECT_EQ(Read(path_), "new\n");
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(), std::vector<std::string>{"values.txt"});
}

// A full disk: the write fails with EFBIG past the size limit, as with ENOSPC.
TEST_F(FilesTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    // 5250 bytes, above the child's 4096-byte limit, so the old file is larger than anything the
    // child can write.
    const std::string old(175 * 30, 'o');
    ASSERT_TRUE(host::WriteFileAtomically(path_, old));
    // Forked so that the file-size limit applies only to the child.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool ok = host::WriteFileAtomically(path_, std::string(10000, 'n'), &error);
        ::_exit(!ok && error.find("can't write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent sees the old content unchanged and no leftover file.
    EXPECT_EQ(Read(path_), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"values.txt"});
}

// Killed at any moment, a write leaves the old or the new content; the next
// write clears what the killed one left behind.
TEST_F(FilesTest, AKilledWriteLosesNothingAndItsLeftoversGoAtTheNextWrite) {
    // 1 MiB per write, so a kill is likely to land partway through one.
    const std::string old(1 << 20, 'o');
    const std::string next(1 << 20, 'n');
    ASSERT_TRUE(host::WriteFileAtomically(path_, old));
    for (int attempt = 0; attempt < 10; ++attempt) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                // The parity of attempt picks which content this child rewrites in a loop, so
                // consecutive attempts change the file back and forth.
                host::WriteFileAtomically(path_, attempt % 2 ? old : next);
            }
        }
        ::usleep(1000 * (1 + attempt * 3));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = Read(path_);
        EXPECT_TRUE(now == old || now == next) << "attempt " << attempt;
    }
    // This write must also remove whatever temporary file a killed child left behind.
    ASSERT_TRUE(host::WriteFileAtomically(path_, "last\n"));
    EXPECT_EQ(Names(), std::vector<std::string>{"values.txt"});
    EXPECT_EQ(Read(path_), "last\n");
}

TEST_F(FilesTest, OnlyRegularFilesAreRead) {
    std::string text;
    std::string error;
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO is rejected without blocking on an open that waits for a writer.
    EXPECT_FALSE(host::ReadRegularFile(fifo, text, 100, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(host::OpenRegularFile(fifo), nullptr);
    // A directory and a missing path both fail.
    EXPECT_FALSE(host::ReadRegularFile(dir_.string(), text, 100));
    EXPECT_FALSE(host::ReadRegularFile((dir_ / "absent").string(), text, 100));

    ASSERT_TRUE(host::WriteFileAtomically(path_, "0123456789"));
    // Ten bytes against a limit of 9 fails with "too large"; a limit of 10 succeeds, so the limit
    // is inclusive.
    EXPECT_FALSE(host::ReadRegularFile(path_, text, 9, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    ASSERT_TRUE(host::ReadRegularFile(path_, text, 10));
    EXPECT_EQ(text, "0123456789");
}

TEST_F(FilesTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    // Moving a file that does not exist counts as success.
    EXPECT_TRUE(host::MoveAside(path_, ".damaged")); // nothing there
    ASSERT_TRUE(host::WriteFileAtomically(path_, "first"));
    ASSERT_TRUE(host::MoveAside(path_, ".damaged"));
    ASSERT_TRUE(host::WriteFileAtomically(path_, "second"));
    ASSERT_TRUE(host::MoveAside(path_, ".damaged"));
    EXPECT_EQ(Read(path_ + ".damaged"), "first");
    // The second move takes ".damaged.1" rather than overwriting ".damaged".
    EXPECT_EQ(Read(path_ + ".damaged.1"), "second");
    // After a move, nothing is left at the original path.
    EXPECT_FALSE(fs::exists(path_));
}

} // namespace
