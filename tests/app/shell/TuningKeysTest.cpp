// Live tuning from the keyboard: what each key does to the table, and that the
// tuning keys do not end the show while the panel is on.
#include "app/TuningKeys.h"

#include "tests/app/shell/RunningApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ControlTable Table(std::string_view text) {
    ControlTable table;
    table.LoadText(text);
    return table;
}

TEST(TuningKeys, ArrowsPickTheEntryRoundTheTableAndChangeItsValueByTheStep) {
    ControlTable table = Table("A 1\nB 2\nC 3\n");
    std::vector<std::string> changed;
    table.SetChangeHook([&](const std::string& name) { changed.push_back(name); });

    EXPECT_TRUE(HandleTuningKey(table, VK_UP)); // from the first entry to the last
    EXPECT_EQ(table.CurrentIndex(), 2);
    EXPECT_TRUE(HandleTuningKey(table, VK_DOWN));
    EXPECT_EQ(table.CurrentIndex(), 0);
    EXPECT_TRUE(changed.empty()); // moving changes no value

    table.SetStep(0.5f);
    HandleTuningKey(table, VK_RIGHT);
    HandleTuningKey(table, VK_RIGHT);
    HandleTuningKey(table, VK_LEFT);
    EXPECT_FLOAT_EQ(table.Get("A"), 1.5f);
    EXPECT_EQ(changed, (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_FLOAT_EQ(table.Get("B"), 2.0f);
}

TEST(TuningKeys, PageKeysScaleTheStepAndOtherKeysDoNothing) {
    ControlTable table = Table("A 1\n");
    HandleTuningKey(table, VK_PRIOR);
    EXPECT_FLOAT_EQ(table.Step(), 10.0f);
    HandleTuningKey(table, VK_NEXT);
    HandleTuningKey(table, VK_NEXT);
    EXPECT_FLOAT_EQ(table.Step(), 0.1f);
    EXPECT_FALSE(HandleTuningKey(table, 'A'));
    EXPECT_FALSE(IsTuningKey(VK_ESCAPE));

    ControlTable empty;
    EXPECT_FALSE(HandleTuningKey(empty, VK_RIGHT));
}

TEST(TuningKeys, ARepeatedNameChangesTheValueThatLookUpsSee) {
    // The hook reads values by name; the first entry of a name is the one found.
    ControlTable table = Table("A 1\nA 5\n");
    float seen = 0.0f;
    table.SetChangeHook([&](const std::string& name) { seen = table.Get(name); });
    table.SetCurrentIndex(1);
    HandleTuningKey(table, VK_RIGHT);
    EXPECT_FLOAT_EQ(seen, 6.0f);
    // An index outside the table starts from the first entry.
    table.SetCurrentIndex(7);
    HandleTuningKey(table, VK_RIGHT);
    EXPECT_EQ(table.CurrentIndex(), 0);
}

TEST(TuningKeys, WithThePanelOnTuningKeysTuneAndEveryOtherKeyStillEndsTheShow) {
    RunningApp app;
    app.FirstFrame();
    app.SetLiveTuning(true);
    app.Controls().LoadText("EnableControl 1\nKolesoAnimSpeed 0.7\n");
    std::vector<std::string> applied;
    app.Controls().SetChangeHook([&](const std::string& name) { applied.push_back(name); });
    app.Controls().SetCurrentIndex(1);
    app.Controls().SetStep(0.1f);
    app.Send(WM_KEYDOWN, VK_RIGHT);
    app.Send(WM_KEYUP, VK_RIGHT);
    EXPECT_TRUE(app.IsActive());
    EXPECT_FLOAT_EQ(app.Controls().Get("KolesoAnimSpeed"), 0.8f);
    EXPECT_EQ(applied, (std::vector<std::string>{"KolesoAnimSpeed"}));
    app.Send(WM_KEYDOWN, 'A');
    EXPECT_FALSE(app.IsActive());

    RunningApp off; // panel off: an arrow key ends the show like any other key
    off.FirstFrame();
    off.SetLiveTuning(true);
    off.Controls().LoadText("EnableControl 0\n");
    off.Send(WM_KEYDOWN, VK_RIGHT);
    EXPECT_FALSE(off.IsActive());

    RunningApp embedded; // the embedded table's "EnableControl" 1 alone tunes nothing
    embedded.FirstFrame();
    embedded.Controls().LoadText("EnableControl 1\n");
    embedded.Send(WM_KEYDOWN, VK_RIGHT);
    EXPECT_FALSE(embedded.IsActive());
}

} // namespace
