// The sss inspector, run as the real program over files from the writer.
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/SceneFile.h"
#include "tests/Engine/GeomEngine/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// One run of the inspector: its exit status and its standard output and error together.
struct SssRun {
    int exitCode;
    std::string output;
};

SssRun Sss(const std::string& arguments) {
    // The arguments pass through the shell unquoted, so callers quote paths themselves, as Write
    // does.
    const std::string command = std::string(SSS_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // A failed popen is reported as exit code -1 with a note in place of the output, which matches
    // no expected exit code.
    if (!pipe) {
        return {-1, "popen failed"};
    }
    std::string output;
    char buffer[4096];
    size_t n;
    // fread appends the output in chunks of up to 4096 bytes, whatever the line breaks.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A program that did not exit normally, for example one killed by a signal, counts as -1 and
    // never matches the 0, 1 or 2 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

size_t CountLines(const std::string& text) {
    // Counts newline characters, so a last line without one is not counted.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SssTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps this directory apart from that of another test process running at
        // the same time.
        dir = std::filesystem::temp_directory_path() /
              ("scenefile-sss-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Every test starts from the same bytes, and the corrupting tests copy them before
        // changing anything.
        bytes = MakeTestScene().Build();
        good = Write("good.sss", bytes);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::vector<BYTE>& content) {
        const auto path = dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        // Single quotes keep a path with spaces as one shell word.
        return "'" + path.string() + "'";
    }

    std::filesystem::path dir;
    std::vector<BYTE> bytes;
    std::string good;
};

TEST_F(SssTool, VerifyAcceptsTheWritersFile) {
    const SssRun run = Sss("verify " + good);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // MakeTestScene gives 146 entries: 6 objects, 2 cameras, 1 light, the environment, 5 materials
    // and 131 images.
    EXPECT_NE(run.output.find("OK: " + std::to_string(MakeTestScene().EntryCount()) + " entries"),
              std::string::npos)
        << run.output;
}

TEST_F(SssTool, VerifyRejectsACorruptedCopyNamingTheEntry) {
    SceneFile file;
    ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(bytes)));
    DWORD millOffset = 0;
    DWORD pondOffset = 0;
    // Offsets come from the table of contents as SceneFile reads it over the same bytes, so they
    // match what the tool will see.
    for (const auto& entry : file.Entries()) {
        if (entry.name == "Mill" && entry.type == "GO") {
            millOffset = entry.offsetLow;
        }
        if (entry.name == "Pond" && entry.type == "GO") {
            pondOffset = entry.offsetLow;
        }
    }
    auto corrupted = bytes;
    // The key count follows the length word, the parent name and two times.
    const size_t keyCount = millOffset + 4 + 2 + std::string("Scene Root").size() + 8;
    // Both bytes at that position are zeroed, which the tool must report as a key count of 0.
    corrupted[keyCount] = 0;
    corrupted[keyCount + 1] = 0;
    // The Pond payload claims one byte less than its layout needs.
    corrupted[pondOffset] -= 1;
    const SssRun run = Sss("verify " + Write("bad.sss", corrupted));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: Mill (GO): key_count is 0\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: Pond (GO): "), std::string::npos) << run.output;
    // Both damaged records are reported, and the summary counts exactly these two.
    EXPECT_NE(run.output.find("FAILED: 2 problem(s)"), std::string::npos) << run.output;
}

TEST_F(SssTool, VerifyReportsBytesLeftAfterTheLayout) {
    SceneFile file;
    ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(bytes)));
    std::vector<BYTE> padded = bytes;
    DWORD envOffset = 0;
    for (const auto& entry : file.Entries()) {
        // The test scene has one environment, so exactly one Env entry is found.
        if (entry.type == "Env") {
            envOffset = entry.offsetLow;
        }
    }
    // Growing the environment's length over the following record's length word
    // leaves the environment two bytes longer than its layout.
    padded[envOffset] += 2;
    const SssRun run = Sss("verify " + Write("padded.sss", padded));
    // Surplus bytes after the layout fail verification with exit code 1, like the other layout
    // errors.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("error: Environment (Env): layout ends at byte"), std::string::npos)
        << run.output;
}

TEST_F(SssTool, ListShowsEveryEntryWithTypeOffsetAndLength) {
    const SssRun run = Sss("list " + good);
    EXPECT_EQ(run.exitCode, 0);
    // One line per entry plus one more, which makes 147 lines for the test scene.
    EXPECT_EQ(CountLines(run.output), MakeTestScene().EntryCount() + 1);
    SceneFile file;
    ASSERT_TRUE(file.Open(std::make_unique<MemorySceneSource>(bytes)));
    for (const auto& entry : file.Entries()) {
        if (entry.name == "Blade 01") {
            char line[128];
            // The expected line is formatted from the entry's offset and from the size LoadRecord
            // returns for that record.
            std::snprintf(line, sizeof line, "%-4s %10u %10zu  %s\n", "GO", entry.offsetLow,
                          file.LoadRecord(entry.name, entry.type).Size(), "Blade 01");
            EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        }
    }
}

TEST_F(SssTool, DumpAndStatsDescribeTheRecords) {
    // Stone_1's light-map slot carries flags 0x28, where bits 2-3 and bits 4-5 both hold 2. This
    // is the same bit layout TexMapTest's 0x2C case reads, and here 2 shows as clamp.
    SssRun run = Sss("dump " + good + " Stone_1 M");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("slot 5 (light)  flags 0x28"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("address clamp/clamp"), std::string::npos) << run.output;
    // 121 frames, one for each Water_L_1ID image in the light-map slot.
    EXPECT_NE(run.output.find("frames 121"), std::string::npos) << run.output;

    // The record name contains a space, so it is quoted as one shell word.
    run = Sss("dump " + good + " 'Blade 01' GO");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("parent \"Wheel\""), std::string::npos) << run.output;
    // Blade 01 was made with MakeMesh(0x212, 6, 2, ...).
    EXPECT_NE(run.output.find("fvf 0x212 (40 bytes a vertex)  vertices 6"), std::string::npos)
        << run.output;

    run = Sss("dump " + good + " Environment Env");
    EXPECT_NE(run.output.find("ambient 0x00FFD8A6"), std::string::npos) << run.output;

    run = Sss("stats " + good);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // 131 images: Stone01, the leaf pair, 7 sky images and 121 light-map frames.
    EXPECT_NE(run.output.find("BMP       131"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("file size          " + std::to_string(bytes.size())),
              std::string::npos)
        << run.output;
}

TEST_F(SssTool, MissingFilesAndBadArgumentsGiveOneLineErrors) {
    SssRun run = Sss("verify '" + (dir / "absent.sss").string() + "'");
    // A file that cannot be opened gives exit code 2, not the 1 given for a file that opens but
    // fails verification.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "sss: cannot open " + (dir / "absent.sss").string() + "\n");

    // Two bytes are too short for a scene file, and the complaint stays on a single line.
    run = Sss("verify " + Write("short.sss", {1, 2}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(CountLines(run.output), 1u) << run.output;
    EXPECT_NE(run.output.find("is not a scene file"), std::string::npos);

    run = Sss("dump " + good + " Nothing GO");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "sss: no record Nothing (GO) in the file\n");

    run = Sss("frobnicate " + good);
    EXPECT_EQ(run.exitCode, 2);
    // rfind at position 0 tests only for a prefix, so any usage text after the first line is
    // allowed.
    EXPECT_EQ(run.output.rfind("sss: unknown command 'frobnicate'\n", 0), 0u) << run.output;
    // dump without a record name and type, and a run with no arguments at all, both end with exit
    // code 2.
    run = Sss("dump " + good);
    EXPECT_EQ(run.exitCode, 2);
    run = Sss("");
    EXPECT_EQ(run.exitCode, 2);
}

} // namespace
