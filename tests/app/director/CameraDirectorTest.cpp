// The camera director on a driven clock: cut order, flight restarts, the
// shortened period, fades and the three modes.
#include "app/director/CameraDirector.h"
#include "tests/app/director/FakeCamera.h"

#include <crt.h>
#include <host/clock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// The fixed seed makes random orders repeat across runs. The defaults enable both camera kinds
// with a 2 s period, sequential order and gamma 50.
class CameraDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        crt::srand(3);
        Set("UseAnimatedCameras", 1);
        Set("UseStationaryCameras", 1);
        Set("SwitchPeriod", 2);
        Set("RandomView", 0);
        Set("GammaControl", 50);
    }
    // TearDown returns the clock to real time so a manual reading does not carry into other tests.
    void TearDown() override { host::Clock::SetReal(); }

    // Tests change settings after Make, and the director follows them on later frames, as the mode
    // test shows.
    void Set(const char* name, int32_t value) { settings.Get(name) = Value(value); }

    // The frame range is 0 to 5333, which is what the flight's Start event reports.
    CameraEntry Flight(int32_t remainingMs, int32_t durationMs = 17776, float speed = 0.3f) {
        return {&cam01, remainingMs, durationMs, 0, 5333, speed, true};
    }
    // Three stationary entries, in the order 08, 09, 16.
    CameraLists Stationary() {
        CameraLists lists;
        for (FakeCamera* camera : {&cam08, &cam09, &cam16}) {
            lists.stationary.push_back({camera, 0, 0, 0, 0, 0.3f, false});
        }
        return lists;
    }
    // Activations and brightness levels go into events, which the cameras also write Start and
    // Speed events to, so one list holds the full order.
    void Make(CameraLists lists) {
        DirectorOutputs outputs{
            [this](DirectorCamera& camera) {
                events.push_back({DirectorEvent::Active, static_cast<FakeCamera&>(camera).Name()});
            },
            [this](float level) {
                events.push_back({DirectorEvent::Brightness, {}, level});
            }};
        director = std::make_unique<CameraDirector>(
            settings, std::move(lists), CameraDirector::MaxBrightnessFor(settings), outputs);
    }
    // Holding the clock at ms means each update sees an exact time.
    void FrameAt(uint64_t ms) {
        host::Clock::SetManual(ms);
        director->UpdateCameraDirector();
    }
    // Frames every stepMs from fromMs up to and including toMs.
    void Frames(uint64_t fromMs, uint64_t toMs, uint64_t stepMs = 100) {
        // With the default step, Frames(0, 2900) runs 30 frames.
        for (uint64_t ms = fromMs; ms <= toMs; ms += stepMs) {
            FrameAt(ms);
        }
    }
    std::vector<DirectorEvent> Only(DirectorEvent::Kind kind) const {
        std::vector<DirectorEvent> found;
        for (const DirectorEvent& event : events) {
            if (event.kind == kind) {
                found.push_back(event);
            }
        }
        return found;
    }
    std::vector<std::string> Activated() const {
        std::vector<std::string> names;
        for (const DirectorEvent& event : Only(DirectorEvent::Active)) {
            names.push_back(event.camera);
        }
        return names;
    }

    Node settings;
    std::vector<DirectorEvent> events;
    FakeCamera cam01{"Camera01", events}, cam08{"Camera08", events}, cam09{"Camera09", events},
        cam16{"Camera16", events};
    std::unique_ptr<CameraDirector> director;
};

using Names = std::vector<std::string>;

TEST_F(CameraDirectorTest, FadesToBlackAndBackAroundEachSequentialCut) {
    Set("UseAnimatedCameras", 0);
    Make(Stationary());
    Frames(0, 2900); // the first frame cuts although the clock reads 0
    // Each step is the time since the fade began x 0.0005, frames 100 ms apart.
    const float expected[] = {0,     0.05f, 0.15f, 0.30f, 0.50f, 0.75f, 1.0f, // first camera
                              1.0f,  0.95f, 0.85f, 0.70f, 0.50f, 0.25f, 0.0f, // cut at 2100
                              0.05f, 0.15f};
    // After 0.75, the next step would add 600 x 0.0005 = 0.30, reaching 1.05, so the level is held
    // at the maximum of 1.0; the fade-out mirrors the ramp down to 0.
    const auto levels = Only(DirectorEvent::Brightness);
    ASSERT_EQ(levels.size(), std::size(expected));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_NEAR(levels[i].value, expected[i], 1e-5f) << i;
    }
    // No fade-out before the first camera; the second goes live at black.
    EXPECT_EQ(events.front().kind, DirectorEvent::Active);
    EXPECT_EQ(Activated(), (Names{"Camera08", "Camera09"}));
    // Walking back from the last activation, the nearest brightness event must be 0, so the cut
    // happens at full black.
    auto live = std::find_if(events.rbegin(), events.rend(), [](const DirectorEvent& e) {
        return e.kind == DirectorEvent::Active;
    });
    auto before = std::find_if(live, events.rend(), [](const DirectorEvent& e) {
        return e.kind == DirectorEvent::Brightness;
    });
    ASSERT_NE(before, events.rend());
    EXPECT_EQ(before->value, 0.0f);

    // Sequential order wraps from Camera16 back to Camera08.
    Frames(3000, 8000);
    EXPECT_EQ(Activated(), (Names{"Camera08", "Camera09", "Camera16", "Camera08"}));
    EXPECT_TRUE(Only(DirectorEvent::Start).empty()); // stationary cameras never fly
}

TEST_F(CameraDirectorTest, RandomOrderShowsEveryCameraOncePerRound) {
    Set("UseAnimatedCameras", 0);
    Set("RandomView", 1);
    Make(Stationary());
    // Six periods of 2100 ms give at least two full rounds of three cameras.
    Frames(1000, 1000 + 6 * 2100);
    const Names shown = Activated();
    ASSERT_GE(shown.size(), 6u);
    for (std::size_t round = 0; round < 2; ++round) {
        // Each group of three consecutive activations must hold three different cameras.
        std::set<std::string> seen(shown.begin() + round * 3, shown.begin() + round * 3 + 3);
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(CameraDirectorTest, AlternatingModeStartsWithTheFlightAndTakesTurns) {
    CameraLists lists = Stationary();
    // Enough time is left that the flight is never restarted during this test.
    lists.animated.push_back(Flight(100000, 106660));
    Make(std::move(lists));
    Frames(1000, 12100);
    EXPECT_EQ(Activated(),
              (Names{"Camera01", "Camera08", "Camera01", "Camera09", "Camera01", "Camera16"}));

    // Leaving the flight freezes it; returning to it releases it at its speed.
    std::vector<std::string> speeds;
    // Builds a readable trace without brightness events; any Speed below 0.001 counts as frozen.
    for (const DirectorEvent& event : events) {
        if (event.kind != DirectorEvent::Brightness) {
            speeds.push_back(event.camera + (event.kind == DirectorEvent::Speed
                                                 ? (event.value < 0.001f ? " frozen" : " flies")
                                                 : " active"));
        }
    }
    // Three turns of 2100 ms each cost the flight 6300 ms, leaving 100000 - 3 x 2100.
    EXPECT_EQ(speeds,
              (Names{"Camera01 active", "Camera01 flies", "Camera01 frozen", "Camera08 active",
                     "Camera01 flies", "Camera01 active", "Camera01 frozen", "Camera09 active",
                     "Camera01 flies", "Camera01 active", "Camera01 frozen", "Camera16 active"}));
    // The flight lost the time it was shown, fades included, and nothing else.
    EXPECT_EQ(director->Lists().animated[0].remainingMs, 100000 - 3 * 2100);
}

// Started at 1000 with 5000 ms left, the flight has 999 left at 5001. It is then restarted at
// frame 0, looping, held at 0.0001 and reset to its full 17776 ms; after the fade it goes live
// again at 0.3.
TEST_F(CameraDirectorTest, FlightRestartsWhenLittleIsLeftAndCutsASecondBeforeItsEnd) {
    Set("UseStationaryCameras", 0);
    Set("SwitchPeriod", 10);
    CameraLists lists;
    lists.animated.push_back(Flight(5000));
    Make(std::move(lists));
    FrameAt(1000);
    EXPECT_TRUE(Only(DirectorEvent::Start).empty()); // 5000 left is enough
    FrameAt(5000);                                   // shown for 4000 ms: no cut yet
    EXPECT_TRUE(Only(DirectorEvent::Start).empty());
    FrameAt(5001);
    // 999 ms left: restarted from frame 0, held still until black.
    const auto starts = Only(DirectorEvent::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].from, 0u);
    EXPECT_EQ(starts[0].to, 5333u);
    EXPECT_EQ(starts[0].offset, 0u);
    EXPECT_EQ(starts[0].loops, -1);
    EXPECT_FLOAT_EQ(Only(DirectorEvent::Speed).back().value, 0.0001f);
    EXPECT_EQ(director->Lists().animated[0].remainingMs, 17776);

    // Within 600 ms the fade reaches black, and the restarted flight goes live at its own speed.
    Frames(5101, 5601);
    EXPECT_EQ(Activated(), (Names{"Camera01", "Camera01"}));
    EXPECT_FLOAT_EQ(Only(DirectorEvent::Speed).back().value, 0.3f);
}

// A 2666 ms flight shown first starts immediately at its own speed of 2.0. Its period becomes 2666
// - 1000 = 1666 ms, so the second start comes one millisecond after that.
TEST_F(CameraDirectorTest, AShortFlightShownFirstIsRestartedButNotLeftFrozen) {
    Set("UseStationaryCameras", 0);
    Set("SwitchPeriod", 15);
    CameraLists lists;
    lists.animated.push_back(Flight(2666, 2666, 2.0f));
    Make(std::move(lists));
    FrameAt(1000);
    ASSERT_EQ(Only(DirectorEvent::Start).size(), 1u);
    EXPECT_FLOAT_EQ(Only(DirectorEvent::Speed).back().value, 2.0f);
    FrameAt(1000 + 1666);
    EXPECT_EQ(Only(DirectorEvent::Start).size(), 1u);
    FrameAt(1000 + 1667); // the period is remainingMs - 1000
    EXPECT_EQ(Only(DirectorEvent::Start).size(), 2u);
}

// Frames with a new millisecond each cut, while the repeated 1001 frame does not.
TEST_F(CameraDirectorTest, PeriodZeroCutsAtEveryNewMillisecond) {
    Set("UseAnimatedCameras", 0);
    Set("SwitchPeriod", 0);
    Set("GammaControl", -50); // brightness 0: each cut goes live in its own frame
    Make(Stationary());
    FrameAt(1000);
    FrameAt(1001);
    FrameAt(1001);
    FrameAt(1002);
    EXPECT_EQ(Activated(), (Names{"Camera08", "Camera09", "Camera16"}));
}

TEST_F(CameraDirectorTest, EachModeKeepsItsOwnStateAndAnEmptyListShowsNothing) {
    CameraLists lists = Stationary();
    lists.animated.push_back(Flight(100000, 106660));
    Make(std::move(lists));
    Frames(1000, 1500);
    Set("UseAnimatedCameras", 0);
    // The last event is brightness 0, so the stationary camera goes live at black.
    FrameAt(1600); // stationary mode's own first cut, without a fade-out
    EXPECT_EQ(Activated(), (Names{"Camera01", "Camera08"}));
    EXPECT_FLOAT_EQ(events.back().value, 0.0f);
    Set("UseAnimatedCameras", 1);
    // Alternation continues with its pending turn, Camera08, rather than starting over with the
    // flight.
    Frames(1700, 3700); // back to taking turns where it left off
    EXPECT_EQ(Activated(), (Names{"Camera01", "Camera08", "Camera08"}));

    // With both kinds off, a new director over the same lists sends no events in 8 s.
    Set("UseStationaryCameras", 0);
    Make(Stationary());
    events.clear();
    Frames(1000, 9000);
    EXPECT_TRUE(events.empty());
}

// With no stationary cameras, every turn goes back to the flight: cuts at about 1000, 3100 and
// 5200.
TEST_F(CameraDirectorTest, TakingTurnsWithOneListEmptyKeepsToTheOther) {
    CameraLists lists;
    lists.animated.push_back(Flight(100000, 106660));
    Make(std::move(lists));
    Frames(1000, 5800);
    EXPECT_EQ(Activated(), (Names{"Camera01", "Camera01", "Camera01"}));
}

// 5,000,000 s is 5e9 ms, more than a 32-bit int holds; only one cut happens across 2e9 ms of
// frames.
TEST_F(CameraDirectorTest, HugeSwitchPeriodHoldsTheCameraInsteadOfOverflowing) {
    Set("UseAnimatedCameras", 0);
    Set("SwitchPeriod", 5000000);
    Make(Stationary());
    Frames(1000, 2'000'000'000, 100'000'000);
    EXPECT_EQ(Activated(), (Names{"Camera08"}));
    EXPECT_FLOAT_EQ(director->MaxBrightness(), 1.0f);
}

} // namespace
