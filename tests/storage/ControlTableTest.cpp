#include "storage/ControlTable.h"
#include "storage/TuningPanel.h"
#include "tests/storage/TestHome.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

TEST(ControlTable, DefaultTableFromTheEmbeddedResource) {
    ControlTable table;
    ASSERT_TRUE(table.LoadResource(ControlTable::kDefaultResourceId));
    const auto& entries = table.Entries();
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
    EXPECT_EQ(table.Get("camerasped"), 0.0f);
    EXPECT_EQ(table.Entries().size(), 217u);
    EXPECT_EQ(table.Get("camerasped"), 0.0f);
    EXPECT_EQ(table.Entries().size(), 217u);

    ASSERT_TRUE(table.Save("values.txt"));
    std::string saved = ReadWholeFile("values.txt");
    EXPECT_EQ(saved.substr(0, 34), "WfNoiseUseDistanceFactor 0.000000\n");
    EXPECT_NE(saved.find("\nCameraSpeed 0.050000\n"), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 21), "\ncamerasped 0.000000\n");
}

TEST(ControlTable, LoadingTwiceDoublesTheRowsAndTheFirstWins) {
    TestHome home;
    WriteWholeFile("values.txt", "Speed 1.5\nOther 2\n");
    ControlTable table;
    ASSERT_TRUE(table.LoadFile("values.txt"));
    table.Get("Speed") = 9.0f; // changes the first row only
    ASSERT_TRUE(table.LoadFile("values.txt"));
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Get("Speed"), 9.0f);
    EXPECT_EQ(table.Entries()[2].value, 1.5f);
}

TEST(ControlTable, TextFormAndRounding) {
    TestHome home;
    ControlTable table;
    table.LoadText(
        "Tabbed\t\t2.5\r\n  Indented 3\r\nNoValue\nBad x\n\nNegative -0.25 trailing\nLast 7");
    ASSERT_EQ(table.Entries().size(), 4u);
    EXPECT_EQ(table.Get("Tabbed"), 2.5f);
    EXPECT_EQ(table.Get("Indented"), 3.0f);
    EXPECT_EQ(table.Get("Negative"), -0.25f);
    EXPECT_EQ(table.Get("Last"), 7.0f);
    EXPECT_EQ(table.Entries().size(), 4u);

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
    EXPECT_FALSE(table.LoadFile("values.txt"));
    EXPECT_FALSE(table.LoadResource(999));
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(table.Get("Anything"), 0.0f);
    EXPECT_FALSE(table.Save((home.Root() / "no" / "such" / "values.txt").c_str()));
}

TEST(ControlTable, ChangeHookReceivesTheName) {
    ControlTable table;
    table.NotifyChanged("Ignored"); // no hook yet
    std::string seen;
    table.SetChangeHook([&seen](const std::string& name) { seen += name + ";"; });
    table.NotifyChanged("CameraSpeed");
    table.NotifyChanged("WP1ColorR");
    EXPECT_EQ(seen, "CameraSpeed;WP1ColorR;");
}

TEST(TuningPanel, ShowsTheCurrentEntryInWindows1251) {
    ControlTable table;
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

    table.SetCurrentIndex(216);
    EXPECT_FALSE(TuningPanelLines(table).has_value());
}
