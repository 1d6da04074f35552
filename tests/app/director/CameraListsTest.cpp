// Building the camera lists at start-up, and the shuffle bags they draw from.
#include "app/director/CameraLists.h"
#include "app/director/ShuffleBag.h"
#include "tests/app/director/FakeCamera.h"

#include <crt.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// An ILog that only gathers every written string in memory, so a test can search what was logged;
// Open ignores its name and GetFileName reports none.
class TextLog : public ILog {
public:
    HRESULT Open(const std::string&) override { return S_OK; }
    HRESULT Write(const std::string& text) override {
        m_Text += text;
        return S_OK;
    }
    std::string GetText() const override { return m_Text; }
    std::string GetFileName() const override { return {}; }

private:
    std::string m_Text;
};

// All cameras of a scene push into the one events vector, so the order of calls across cameras is
// kept. The map gives each FakeCamera a fixed address, which the lists and the expectations
// compare by pointer.
struct Scene {
    std::vector<DirectorEvent> events;
    std::map<std::string, FakeCamera> cameras;
    explicit Scene(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            cameras.try_emplace(name, name, events);
        }
    }
    // The lambda holds this, so the Scene must outlive the lists built from it and must not be
    // moved; a name absent from the map yields nullptr.
    CameraLookup Lookup() {
        return [this](const std::string& name) -> DirectorCamera* {
            auto found = cameras.find(name);
            return found == cameras.end() ? nullptr : &found->second;
        };
    }
};

TEST(CameraLists, FlightAndStationaryEntriesFromTheNamedNodes) {
    // Camera02 is in the scene yet lands in neither list, so only the names BuildCameraLists looks
    // up are taken, whatever else the scene holds.
    Scene scene{"Camera16", "Camera01", "Camera08", "Camera09", "Camera02"};
    CameraLists lists = BuildCameraLists(scene.Lookup(), 0.3f);

    ASSERT_EQ(lists.animated.size(), 1u);
    const CameraEntry& flight = lists.animated[0];
    EXPECT_EQ(flight.camera, &scene.cameras.at("Camera01"));
    EXPECT_TRUE(flight.animated);
    // 5333 / 0.3 is 17776.67, and the fraction is dropped.
    EXPECT_EQ(flight.durationMs, 17776); // 5333 / 0.3, truncated
    EXPECT_EQ(flight.remainingMs, 17776);
    EXPECT_EQ(flight.endFrame, 5333);
    // The flight runs endlessly from the start, held still until first shown.
    ASSERT_EQ(scene.events.size(), 2u);
    EXPECT_EQ(scene.events[0].kind, DirectorEvent::Start);
    EXPECT_EQ(scene.events[0].to, 5333u);
    EXPECT_EQ(scene.events[0].loops, -1);
    EXPECT_FLOAT_EQ(scene.events[0].value, 0.3f);
    EXPECT_EQ(scene.events[1].kind, DirectorEvent::Speed);
    // A near-zero speed rather than zero keeps the flight started but all but still.
    EXPECT_FLOAT_EQ(scene.events[1].value, 0.0001f);

    ASSERT_EQ(lists.stationary.size(), 3u);
    // The stationary list follows this fixed order, not the order the scene was built in.
    const char* order[] = {"Camera08", "Camera09", "Camera16"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lists.stationary[i].camera, &scene.cameras.at(order[i]));
        EXPECT_FALSE(lists.stationary[i].animated);
        EXPECT_EQ(lists.stationary[i].durationMs, 0);
    }
    // With a flight available, start-up picks it over the stationary cameras.
    EXPECT_EQ(StartupCamera(lists), &scene.cameras.at("Camera01"));
}

TEST(CameraLists, MissingNodesAreLeftOutAndSpeedsThatCannotFlyGiveNoDuration) {
    Scene scene{"Camera09"};
    CameraLists lists = BuildCameraLists(scene.Lookup(), 0.3f);
    EXPECT_TRUE(lists.animated.empty());
    ASSERT_EQ(lists.stationary.size(), 1u);
    // With no flight, start-up falls back to the first stationary camera; with both lists empty it
    // gives nullptr.
    EXPECT_EQ(StartupCamera(lists), &scene.cameras.at("Camera09"));
    EXPECT_EQ(StartupCamera(CameraLists{}), nullptr);

    EXPECT_EQ(FlightDurationMs(0.0f), 0);
    EXPECT_EQ(FlightDurationMs(-1.0f), 0);
    // 5333 / 1e-9 is far beyond the int32 range, so the duration is clamped to INT32_MAX instead
    // of overflowing; zero or negative speeds give 0.
    EXPECT_EQ(FlightDurationMs(1e-9f), INT32_MAX);
}

TEST(CameraLists, SetUpTurnsFlyingCamerasOnWhenBothKindsAreOff) {
    Scene scene{"Camera01"};
    Node settings;
    settings.Get("UseAnimatedCameras") = Value(int32_t(0));
    settings.Get("UseStationaryCameras") = Value(int32_t(0));
    ControlTable controls;
    controls.LoadText("CameraSpeed 0.050000\n");
    TextLog log;

    // With both kinds off in the settings, SetUpCameras turns flying cameras back on and takes the
    // speed from the CameraSpeed control.
    CameraLists lists = SetUpCameras(log, settings, controls, scene.Lookup());
    EXPECT_EQ(settings.Get("UseAnimatedCameras").AsInt(), 1);
    // 0.05f is slightly above 0.05, so 5333 divided by it is 106659.99..., truncated to 106659; an
    // exact 0.05 would give 106660.
    EXPECT_EQ(lists.animated.at(0).durationMs, 106659); // 5333 / 0.05f, in double precision
    const std::string text = log.GetText();
    const auto begun = text.find("Setting cameras...\n");
    ASSERT_NE(begun, std::string::npos);
    // The completion line is searched for only after the start line, so the two must be logged in
    // that order.
    EXPECT_NE(text.find("Setting cameras complited\n", begun), std::string::npos);

    settings.Get("UseAnimatedCameras") = Value(int32_t(0));
    settings.Get("UseStationaryCameras") = Value(int32_t(1));
    // With stationary cameras on, a kind is already chosen and the animated setting stays 0.
    EnsureCameraKindChosen(settings);
    EXPECT_EQ(settings.Get("UseAnimatedCameras").AsInt(), 0);
}

TEST(ShuffleBag, EveryIndexOnceBeforeAnyRepeats) {
    // A fixed seed keeps the draws the same on every run.
    crt::srand(7);
    for (int32_t count = 1; count <= 5; ++count) {
        ShuffleBag bag(count);
        for (int pass = 0; pass < 20; ++pass) {
            std::set<int32_t> seen;
            // Each pass of count draws must yield every index once, so each round is a full
            // permutation with no repeat inside it.
            for (int32_t draw = 0; draw < count; ++draw) {
                const int32_t index = bag.Draw();
                ASSERT_GE(index, 0);
                ASSERT_LT(index, count);
                seen.insert(index);
            }
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(count)) << count;
        }
    }
    ShuffleBag one(1);
    for (int draw = 0; draw < 5; ++draw) {
        EXPECT_EQ(one.Draw(), 0);
    }
    // An empty bag still returns 0 from Draw.
    EXPECT_EQ(ShuffleBag(0).Draw(), 0);
}

TEST(ShuffleBag, ADrawOfTheTopValueIsDrawnAgain) {
    // The seed whose first rand() is 32767: the state must step to 0x7FFF0000.
    uint32_t inverse = 214013; // Newton's iteration for 214013^-1 mod 2^32
    // Five steps suffice: an odd number is its own inverse mod 8, and each step doubles the
    // correct low bits, 3 to 96, well past 32.
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - 214013u * inverse;
    }
    // The seed is (0x7FFF0000 - 2531011) times the inverse of 214013, so one step of state *
    // 214013 + 2531011 from it lands on 0x7FFF0000, all mod 2^32.
    const uint32_t seed = (0x7FFF0000u - 2531011u) * inverse;
    crt::srand(seed);
    ASSERT_EQ(crt::rand(), 32767);
    crt::rand();
    // The third value is kept to tell how many values the bag takes from the generator.
    const int third = crt::rand();

    crt::srand(seed);
    ShuffleBag bag(2);
    // Under this seed the bag's first order is {1, 0}.
    EXPECT_EQ(bag.Indices(), (std::vector<int32_t>{1, 0}));
    const int32_t index = bag.Draw();
    // The next value equals the third, so two values were consumed: the 32767 was thrown away and
    // a fresh value drawn in its place.
    EXPECT_EQ(crt::rand(), third); // two draws were used
    ASSERT_EQ(bag.Indices().size(), 1u);
    // The drawn index leaves the bag, and the one left is the other index.
    EXPECT_EQ(bag.Indices()[0], 1 - index);
}

} // namespace
