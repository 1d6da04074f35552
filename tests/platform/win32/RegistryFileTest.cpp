// The registry's files: damage, atomic replacement, other processes' writes.
#include "RegistryFixture.h"

#include "platform/win32/RegText.h"

#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using RegistryFileTest = RegistryFixture;

const char kGoodText[] = "REGEDIT4\n\n"
                         "[HKEY_CURRENT_USER\\Control Panel\\Desktop\\ScreenSaver.Velmora]\n"
                         "\"SwitchPeriod\"=\"2: 15\"\n"
                         "\"Count\"=dword:0000000a\n"
                         "\"Blob\"=hex:01,02,\\\n"
                         "  03\n"
                         "@=\"default\"\n";

// Any failure to open counts as absent. Opening is also what makes the registry read its file,
// which the damage tests rely on to produce their log line.
bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Opens every key and reads every value below key, as the settings loader does.
void Walk(HKEY key, int depth = 0) {
    // The fixed 512-byte buffers are enough here because results are never checked; the walk only
    // has to make every value be read.
    char name[512];
    BYTE data[512];
    for (DWORD i = 0;; ++i) {
        // The lengths are reset on every pass because each call overwrites them with what it
        // returned.
        DWORD cch = sizeof name, size = sizeof data, type = 0;
        LSTATUS status = RegEnumValueA(key, i, name, &cch, nullptr, &type, data, &size);
        // Only ERROR_NO_MORE_ITEMS ends the loop. Any other status, such as ERROR_MORE_DATA for a
        // value over 512 bytes, moves on to the next index.
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
    }
    // The depth cap of 64 bounds the recursion however deep the parsed file is.
    for (DWORD i = 0; depth < 64; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            Walk(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

TEST_F(RegistryFileTest, AHandWrittenFileIsRead) {
    WriteFile(HkcuFile(), kGoodText);
    HKEY key = nullptr;
    // The path is spelled in lowercase here to show that lookups ignore case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "control panel\\desktop\\screensaver.velmora", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "SwitchPeriod").second, (std::vector<BYTE>{'2', ':', ' ', '1', '5', 0}));
    EXPECT_EQ(Query(key, "Count").second, (std::vector<BYTE>{10, 0, 0, 0}));
    // The two lines of the continued hex list join into one three-byte value.
    EXPECT_EQ(Query(key, "Blob").second, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(Query(key, nullptr).first, static_cast<DWORD>(REG_SZ));
    RegCloseKey(key);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RegistryFileTest, ADamagedFileIsLoggedOnceReadWithoutItsBadLinesAndKeptAside) {
    const std::string damaged = std::string(kGoodText) + "\"Broken\"=dword:zz\n";
    WriteFile(HkcuFile(), damaged);

    HKEY read = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ScreenSaver.Velmora", 0,
                            KEY_READ, &read),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(read, "Count").second, (std::vector<BYTE>{10, 0, 0, 0}));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(read, "Broken", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(read);
    // Exactly one log line appears, naming the file and the line and ending in a newline.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find(HkcuFile()), std::string::npos);
    EXPECT_NE(Lines()[0].find("line 9"), std::string::npos) << Lines()[0];
    EXPECT_EQ(Lines()[0].back(), '\n');

    // The first write moves the damaged file aside untouched.
    HKEY key = Create(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ScreenSaver.Velmora");
    SetString(key, "DisableEnvironment", "2: 1");
    RegCloseKey(key);
    // The write itself logs nothing more; it renames the damaged file and keeps its bytes exactly.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(ReadFile(HkcuFile() + ".damaged"), damaged);
    EXPECT_EQ(ConfigFiles(),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.damaged"}));

    // A second damaged file does not overwrite the first backup.
    host::Registry::Reset();
    WriteFile(HkcuFile(), "not a registry file");
    RegCloseKey(Create(HKEY_CURRENT_USER, "Again"));
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(ReadFile(HkcuFile() + ".damaged"), damaged);
    // The name .damaged is taken, so the second backup gets the suffix .1 and the first is left
    // alone.
    EXPECT_EQ(ReadFile(HkcuFile() + ".damaged.1"), "not a registry file");
}

TEST_F(RegistryFileTest, AnUnreadableFileIsNotReplacedWithoutABackup) {
    // A folder where the file should be cannot be read as a file.
    std::filesystem::create_directories(HkcuFile());
    EXPECT_FALSE(KeyExists("Anything"));
    EXPECT_EQ(Lines().size(), 1u);
    HKEY key = Create(HKEY_CURRENT_USER, "New");
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_directory(HkcuFile() + ".damaged"));
    EXPECT_TRUE(std::filesystem::is_regular_file(HkcuFile()));
}

TEST_F(RegistryFileTest, AFifoInPlaceOfTheFileIsDamageNotAHang) {
    std::filesystem::create_directories(host::ConfigDir());
    // Opening a FIFO for reading would block until a writer appears. The expected log line shows
    // that the file's type is checked instead.
    ASSERT_EQ(::mkfifo(HkcuFile().c_str(), 0600), 0);
    EXPECT_FALSE(KeyExists("Anything"));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("not a regular file"), std::string::npos) << Lines()[0];
    RegCloseKey(Create(HKEY_CURRENT_USER, "New"));
    EXPECT_TRUE(std::filesystem::is_fifo(HkcuFile() + ".damaged"));
    EXPECT_TRUE(KeyExists("New"));
}

TEST_F(RegistryFileTest, KeysCannotBeCreatedBelowTheDepthLimit) {
    std::string path = "d";
    // "d" plus kMaxKeyDepth minus 1 further "\d" segments gives a path of exactly kMaxKeyDepth
    // components.
    for (size_t depth = 1; depth < win32::kMaxKeyDepth; ++depth) {
        path += "\\d";
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    HKEY deeper = nullptr;
    // One more level below the limit is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(
        RegCreateKeyExA(key, "one more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
        ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, RandomBytesNeverCrashAndReadAsValidOrEmpty) {
    // The fixed seed repeats the same 300 inputs, cycling through pure noise, an edited good file,
    // and random text in the format's own characters.
    std::mt19937 random(12345);
    const std::string good = kGoodText;
    const std::string alphabet = "[]\"@=\\:,()-;hexdword0123456789abcdefHKEY_CURRENT_USER \t\r\n";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        switch (round % 3) {
        case 0: // pure noise
            text.resize(random() % 600);
            for (char& c : text) {
                c = static_cast<char>(random());
            }
            break;
        case 1: // a good file with a few bytes changed, cut or inserted
            text = good;
            for (int edits = 1 + random() % 4; edits > 0; --edits) {
                // text is never empty here, so the modulo never divides by zero; erase stops at
                // the end of the string when the count runs past it.
                size_t at = random() % text.size();
                switch (random() % 3) {
                case 0:
                    text[at] = static_cast<char>(random());
                    break;
                case 1:
                    text.erase(at, random() % 8);
                    break;
                default:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                }
                if (text.empty()) {
                    // Refilling with "x" keeps the next edit's text.size() above zero.
                    text = "x";
                }
            }
            break;
        default: // the header and lines made of the format's own characters
            text = "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n";
            for (int n = random() % 200; n > 0; --n) {
                text.push_back(alphabet[random() % alphabet.size()]);
            }
            break;
        }
        host::Registry::Reset();
        Lines().clear();
        WriteFile(HkcuFile(), text);
        Walk(HKEY_CURRENT_USER);
        // However bad the input, it is logged at most once.
        EXPECT_LE(Lines().size(), 1u);
        // Whatever was read must write and read back without a complaint.
        RegCloseKey(Create(HKEY_CURRENT_USER, "Probe"));
        host::Registry::Reset();
        Lines().clear();
        Walk(HKEY_CURRENT_USER);
        EXPECT_TRUE(Lines().empty()) << "round " << round;
        EXPECT_TRUE(KeyExists("Probe"));
        // Removing the folder clears the hive file and any .damaged backups, so each round starts
        // empty.
        std::filesystem::remove_all(host::ConfigDir());
    }
}

TEST_F(RegistryFileTest, WritesReplaceTheFileAndLeaveNoTemporaryFiles) {
    HKEY key = Create(HKEY_CURRENT_USER, "Atomic");
    for (int i = 0; i < 20; ++i) {
        SetString(key, ("v" + std::to_string(i)).c_str(), std::to_string(i));
    }
    RegCloseKey(key);
    // After 20 writes only the hive file remains, so no write leaves its temporary file behind.
    EXPECT_EQ(ConfigFiles(), (std::vector<std::string>{"HKEY_CURRENT_USER.reg"}));
    EXPECT_NE(ReadFile(HkcuFile()).find("\"v19\"=\"19\""), std::string::npos);
}

TEST_F(RegistryFileTest, AFailedWriteIsReportedAndChangesNothing) {
    HKEY key = Create(HKEY_CURRENT_USER, "Kept");
    SetString(key, "a", "1");
    // Put a plain file where the config folder must be, so nothing can be written.
    std::string blocked = base_ + "/blocked";
    WriteFile(blocked, "");
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    const BYTE two[] = {'2', 0};
    // Both changing an existing value and adding a new one fail with ERROR_CANTWRITE.
    EXPECT_EQ(RegSetValueExA(key, "a", 0, REG_SZ, two, 2), ERROR_CANTWRITE);
    EXPECT_EQ(RegSetValueExA(key, "b", 0, REG_SZ, two, 2), ERROR_CANTWRITE);
    // A failed write leaves the memory copy untouched: a keeps its old data and b never appears.
    EXPECT_EQ(Query(key, "a").second, (std::vector<BYTE>{'1', 0}));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "b", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, ChangesFromOtherProcessesAreReadAndKept) {
    HKEY key = Create(HKEY_CURRENT_USER, "Shared");
    SetString(key, "mine", "1");

    // Another program (the configuration front end) rewrites the file.
    WriteFile(HkcuFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Shared]\n\"mine\"=\"1\"\n"
                          "\"theirs\"=\"2\"\n");
    // The open key sees the rewritten file, so reads notice a change made by another process.
    EXPECT_EQ(Query(key, "theirs").second, (std::vector<BYTE>{'2', 0}));
    SetString(key, "later", "3");
    RegCloseKey(key);
    const std::string text = ReadFile(HkcuFile());
    // The later write keeps the other process's value instead of overwriting it with the older
    // memory copy.
    EXPECT_NE(text.find("\"theirs\"=\"2\""), std::string::npos);
    EXPECT_NE(text.find("\"later\"=\"3\""), std::string::npos);
}

TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kValues = 25;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Reset makes the child read the file itself instead of using the registry state copied at
        // fork.
        host::Registry::Reset();
        HKEY key = Create(HKEY_CURRENT_USER, "Race");
        for (int i = 0; i < kValues; ++i) {
            SetString(key, ("child" + std::to_string(i)).c_str(), "c");
        }
        // _exit hands any failed expectation in the child to the parent as exit status 1.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    HKEY key = Create(HKEY_CURRENT_USER, "Race");
    for (int i = 0; i < kValues; ++i) {
        SetString(key, ("parent" + std::to_string(i)).c_str(), "p");
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // All 50 values must be there, so each write has to start from the file's current contents, or
    // one process would erase the other's values.
    EXPECT_EQ(values, 2u * kValues);
    RegCloseKey(key);
}

} // namespace
