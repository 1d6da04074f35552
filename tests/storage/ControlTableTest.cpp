/*
 * Tests ControlTable, a list of named float rows that can be filled from the embedded default
 * resource, a text file or a string, and TuningPanelLines, which shows the row at the current
 * index. Get returns a reference to the first row with an exactly matching name, and appends a
 * zero row when there is none, so lookups can grow the table. Save writes every row back as "name
 * value". Loading never merges rows, so duplicates stay in the table. A file the loader cannot
 * take whole is flagged by FileDamaged and is moved aside as ".damaged" by the next Save.
 */
#include "storage/ControlTable.h"
#include "storage/TuningPanel.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

TEST(ControlTable, DefaultTableFromTheEmbeddedResource) {
    ControlTable table;
    ASSERT_TRUE(table.LoadResource(ControlTable::kDefaultResourceId));
    const auto& entries = table.Entries();
    // 216 rows in file order. WP1ColorB occurs twice because duplicates are kept. The unchanged
    // size after the lookups shows each name was found, since a miss would append a row.
    ASSERT_EQ(entries.size(), 216u);
    EXPECT_EQ(entries.front().name, "WfNoiseUseDistanceFactor");
    EXPECT_EQ(entries.back().name, "ColorKeyRange16");
    EXPECT_EQ(entries.back().value, 1.0f);
    EXPECT_FLOAT_EQ(table.Get("CameraSpeed"), 0.05f);
    EXPECT_FLOAT_EQ(table.Get("CameraAnim"), 119.009766f);
    EXPECT_FLOAT_EQ(table.Get("LopatkaAnimSpeedDiff"), -1.7f);
    EXPECT_FLOAT_EQ(table.Get("Waterfall01DiffuseAlphaMapTransformY"), -0.8f);
    EXPECT_EQ(table.Get("EnableControl"), 1.0f);
    int colourRows = 0;
    for (const ControlEntry& entry : entries) {
        colourRows += entry.name == "WP1ColorB" ? 1 : 0;
    }
    EXPECT_EQ(colourRows, 2);
    EXPECT_EQ(entries.size(), 216u); // every name asked for was present
}

TEST(ControlTable, MissingNamesAreAppendedWithZeroAndWrittenBack) {
    TestHome home;
    ControlTable table;
    ASSERT_TRUE(table.LoadResource(ControlTable::kDefaultResourceId));
    // Names must match exactly. "camerasped" is appended with 0 (216 to 217), and the second
    // lookup finds that row.
    EXPECT_EQ(table.Get("camerasped"), 0.0f);
    EXPECT_EQ(table.Entries().size(), 217u);
    EXPECT_EQ(table.Get("camerasped"), 0.0f);
    EXPECT_EQ(table.Entries().size(), 217u);

    ASSERT_TRUE(table.Save("values.txt"));
    std::string saved = ReadWholeFile("values.txt");
    // Rows are saved in table order as name, a space and six decimals, so the appended row comes
    // last.
    EXPECT_EQ(saved.substr(0, 34), "WfNoiseUseDistanceFactor 0.000000\n");
    EXPECT_NE(saved.find("\nCameraSpeed 0.050000\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 21), "\ncamerasped 0.000000\n");
}

TEST(ControlTable, LoadingTwiceDoublesTheRowsAndTheFirstWins) {
    TestHome home;
    WriteWholeFile("values.txt", "Speed 1.5\nOther 2\n");
    ControlTable table;
    ASSERT_TRUE(table.LoadFile("values.txt"));
    // The assignment goes through the returned reference into the first "Speed" row. Reloading
    // appends two rows, lookups still reach the first one, and index 2 holds the reloaded 1.5.
    table.Get("Speed") = 9.0f; // changes the first row only
    ASSERT_TRUE(table.LoadFile("values.txt"));
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Get("Speed"), 9.0f);
    EXPECT_EQ(table.Entries()[2].value, 1.5f);
}

TEST(ControlTable, TextFormAndRounding) {
    TestHome home;
    ControlTable table;
    // Tabs, indentation and "\r\n" are accepted. Rows without a number or with "x" are dropped,
    // the blank line is skipped, text after the number is ignored, and the last line needs no
    // newline. That leaves 4 rows.
    table.LoadText(
        "Tabbed\t\t2.5\r\n  Indented 3\r\nNoValue\nBad x\n\nNegative -0.25 trailing\nLast 7");
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Get("Tabbed"), 2.5f);
    EXPECT_EQ(table.Get("Indented"), 3.0f);
    EXPECT_EQ(table.Get("Negative"), -0.25f);
    EXPECT_EQ(table.Get("Last"), 7.0f);
    EXPECT_EQ(table.Entries().size(), 4u);

    // Six decimals on save: 4e-7 is written as 0.000000 and reads back as 0, while 0.1234567 comes
    // back as 0.123457.
    table.Get("Tiny") = 4e-7f;
    table.Get("Fine") = 0.1234567f;
    ASSERT_TRUE(table.Save("values.txt"));
    ControlTable reread;
    ASSERT_TRUE(reread.LoadFile("values.txt"));
    EXPECT_EQ(reread.Get("Tiny"), 0.0f);
    EXPECT_FLOAT_EQ(reread.Get("Fine"), 0.123457f);
}

TEST(ControlTable, MissingSourcesAndUnwritableTargets) {
    TestHome home;
    ControlTable table;
    // Failed loads leave the table empty. The size is checked before Get, because Get appends a
    // row.
    EXPECT_FALSE(table.LoadFile("values.txt"));
    EXPECT_FALSE(table.LoadResource(999));
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(table.Get("Anything"), 0.0f);
    // Save does not create missing folders; it returns false.
    EXPECT_FALSE(table.Save((home.Root() / "no" / "such" / "values.txt").string().c_str()));
}

TEST(ControlTable, ChangeHookReceivesTheName) {
    ControlTable table;
    // Without a hook, NotifyChanged does nothing. Once a hook is set, each call passes its name in
    // order.
    table.NotifyChanged("Ignored"); // no hook yet
    std::string seen;
    table.SetChangeHook([&seen](const std::string& name) { seen += name + ";"; });
    table.NotifyChanged("CameraSpeed");
    table.NotifyChanged("WP1ColorR");
    EXPECT_EQ(seen, "CameraSpeed;WP1ColorR;");
}

TEST(TuningPanel, ShowsTheCurrentEntryInWindows1251) {
    ControlTable table;
    // An empty table gives no panel. With rows, the three lines show the name, the value and the
    // step of the current row, each after its own label.
    EXPECT_FALSE(TuningPanelLines(table).has_value());

    ASSERT_TRUE(table.LoadResource(ControlTable::kDefaultResourceId));
    auto lines = TuningPanelLines(table);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ((*lines)[0], "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0: WfNoiseUseDistanceFactor");
    EXPECT_EQ((*lines)[1], "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: 0.000000");
    EXPECT_EQ((*lines)[2], "\xD8\xE0\xE3: 1.000000");

    table.SetCurrentIndex(1);
    table.SetStep(0.25f);
    lines = TuningPanelLines(table);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ((*lines)[1], "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: 10.000000");
    EXPECT_EQ((*lines)[2], "\xD8\xE0\xE3: 0.250000");

    // Index 216 is one past the last of the 216 rows, so there is nothing to show.
    table.SetCurrentIndex(216);
    EXPECT_FALSE(TuningPanelLines(table).has_value());
}

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// A tuning file the reader can't take whole (UTF-16, NUL bytes) is the tuner's
// only copy of their work: it goes aside untouched before the table is written.
TEST(ControlTable, AFileThatCantBeReadWholeIsKeptAsideBeforeTheWriteBack) {
    TestHome home;
    // UTF-16 little-endian with its byte-order mark: every character is followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("CameraSpeed 0.5\r\nWaterAmplitude 2\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The explicit length of 27 keeps the embedded NUL in the string.
    const std::string withNul = std::string("Good 1\nSplit\0Name 2\nAlso 3\n", 27);
    for (const std::string& text : {utf16, withNul}) {
        // A fresh folder for each form keeps the first form's ".damaged" file from meeting the
        // second.
        fs::remove_all(home.Root() / "t");
        fs::create_directories(home.Root() / "t");
        const fs::path file = home.Root() / "t" / "values.txt";
        WriteAll(file, text);
        ControlTable table;
        ASSERT_TRUE(table.LoadFile(file.string().c_str()));
        EXPECT_TRUE(table.FileDamaged());
        for (const ControlEntry& entry : table.Entries()) {
            EXPECT_EQ(entry.name.find('\0'), std::string::npos);
        }
        table.Get("Asked");
        ASSERT_TRUE(table.Save(file.string().c_str()));
        // The first Save moves the original aside byte for byte, then writes only whole rows plus
        // the appended "Asked".
        EXPECT_EQ(ReadAll(file.string() + ".damaged"), text);
        const std::string written = ReadAll(file);
        EXPECT_EQ(written.find("Name"), std::string::npos); // no half of a broken line
        EXPECT_NE(written.find("Asked 0.000000\n"), std::string::npos);
        // The second write has nothing left to keep aside.
        ASSERT_TRUE(table.Save(file.string().c_str()));
        EXPECT_FALSE(fs::exists(file.string() + ".damaged.1"));
    }
}

TEST(ControlTable, ByteOrderMarkAndAllLineEndsAreRead) {
    TestHome home;
    // The UTF-8 byte-order mark is skipped. "\r", "\r\n" and "\n" all end a line, and the last
    // line needs none.
    WriteAll("values.txt", "\xEF\xBB\xBF"
                           "A 1\rB 2\r\nC 3\nD 4");
    ControlTable table;
    ASSERT_TRUE(table.LoadFile("values.txt"));
    EXPECT_FALSE(table.FileDamaged());
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Entries()[0].name, "A");
    EXPECT_EQ(table.Get("D"), 4.0f);
}

TEST(ControlTable, AFifoIsNotReadAndNotWrittenOver) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs among the files of a folder";
#else
    TestHome home;
    // A FIFO is refused but flagged as damaged. Save moves it aside, so ".damaged" is still a
    // FIFO, and writes an ordinary file in its place.
    ASSERT_EQ(::mkfifo("values.txt", 0600), 0);
    ControlTable table;
    EXPECT_FALSE(table.LoadFile("values.txt"));
    EXPECT_TRUE(table.FileDamaged());
    table.Get("Asked");
    ASSERT_TRUE(table.Save("values.txt"));
    EXPECT_TRUE(fs::is_fifo("values.txt.damaged"));
    EXPECT_EQ(ReadAll("values.txt"), "Asked 0.000000\n");
#endif
}
