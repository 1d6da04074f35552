// Transform playback: ranges, loops, interpolation, speed changes, guards.
#include "Engine/GeomEngine/AnimationTree.h"
#include "tests/Engine/GeomEngine/TestScene.h"

#include <gtest/gtest.h>

namespace {

// Keys at 0, 100, 200 moving x from 0 to 10 to 20.
TransformTrack LinearTrack() {
    // Between keys x rises 1 per 10 key units, so a key time t from 0 to 200 gives local._41 = t /
    // 10.
    return TransformTrack(
        {{0, Translation(0, 0, 0)}, {100, Translation(10, 0, 0)}, {200, Translation(20, 0, 0)}});
}

struct Node {
    TransformTrack track;
    std::vector<Node*> children;
    TransformTrack& Track() { return track; }
    const std::vector<Node*>& Children() const { return children; }
};

TEST(TransformTrack, FiniteLoopPlaysOnePeriodThenRestsAtTheEndOfTheRange) {
    TransformTrack track = LinearTrack();
    D3DMATRIX local = Translation(-1, 0, 0);
    // The arguments are range 0 to 200, offset 0, speed 1, one loop and start time 1000; the
    // period is the range length over the speed, 200 ms.
    ASSERT_TRUE(track.Start(0, 200, 0, 1.0f, 1, 1000));
    EXPECT_TRUE(track.IsPlaying());
    EXPECT_EQ(track.Period(), 200u);

    // 50 ms after the start, key time 50 is halfway through the first segment.
    track.Update(1050, local);
    EXPECT_FLOAT_EQ(local._41, 5.0f);
    EXPECT_EQ(track.CurrentKeyIndex(), 0u);
    track.Update(1150, local);
    EXPECT_FLOAT_EQ(local._41, 15.0f);
    EXPECT_EQ(track.CurrentKeyIndex(), 1u);
    EXPECT_FLOAT_EQ(local._11, 1.0f); // every element is blended, the rotation part too

    // 230 ms is more than the single 200 ms period, so playback stops with the matrix at the range
    // end.
    track.Update(1230, local);
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(track.CurrentKeyTime(), 200u);
    EXPECT_FLOAT_EQ(local._41, 20.0f);
    track.Update(1260, local);
    EXPECT_FLOAT_EQ(local._41, 20.0f);
}

TEST(TransformTrack, UnlimitedLoopWrapsToTheStartOfTheRange) {
    TransformTrack track = LinearTrack();
    D3DMATRIX local{};
    ASSERT_TRUE(track.Start(0, 200, 0, 2.0f, TransformTrack::kUnlimitedLoops, 0));
    // At speed 2 each loop takes 200 / 2 = 100 ms.
    EXPECT_EQ(track.Period(), 100u);
    track.Update(90, local); // key time 180
    EXPECT_FLOAT_EQ(local._41, 18.0f);
    track.Update(1010, local); // ten loops later, key time 20
    EXPECT_TRUE(track.IsPlaying());
    // 1010 ms is ten full periods plus 10 ms, and 10 ms at speed 2 is key time 20.
    EXPECT_EQ(track.CurrentKeyTime(), 20u);
    EXPECT_FLOAT_EQ(local._41, 2.0f);
}

TEST(TransformTrack, OffsetStartsPartWayAndAFutureStartFreezesTheNode) {
    TransformTrack track = LinearTrack();
    D3DMATRIX local = Translation(-1, 0, 0);
    // The offset 50 adds to the key time, so the update at the start time already shows x = 5.
    ASSERT_TRUE(track.Start(0, 200, 50, 1.0f, -1, 1000));
    track.Update(1000, local);
    EXPECT_FLOAT_EQ(local._41, 5.0f);

    // now before the start time: elapsed is negative, the matrix keeps its value.
    track.Update(900, local);
    EXPECT_FLOAT_EQ(local._41, 5.0f);
    EXPECT_TRUE(track.IsPlaying());
}

TEST(TransformTrack, KeyTimePastTheLastKeyKeepsTheLastMatrix) {
    TransformTrack track = LinearTrack();
    D3DMATRIX local{};
    // The range ends at 400 though the last key is at 200, so the period is 400 ms.
    ASSERT_TRUE(track.Start(0, 400, 0, 1.0f, -1, 0));
    track.Update(190, local);
    EXPECT_FLOAT_EQ(local._41, 19.0f);
    // Key time 300 lies past the last key, so the matrix is not written and keeps 19.
    track.Update(300, local);
    EXPECT_FLOAT_EQ(local._41, 19.0f);
    track.Update(410, local); // wrapped: key time 10
    EXPECT_FLOAT_EQ(local._41, 1.0f);
}

TEST(TransformTrack, SpeedChangeKeepsTheKeyTimeReached) {
    TransformTrack track({{0, Translation(0, 0, 0)}, {5333, Translation(5333, 0, 0)}});
    D3DMATRIX local{};
    // The period 5333 / 0.3 is about 17777 ms, so 7000 ms elapsed stays inside the first loop at a
    // key time of about 2100.
    ASSERT_TRUE(track.Start(0, 5333, 0, 0.3f, -1, 10000));
    for (float speed : {0.6f, 0.2f, 0.45f}) {
        SCOPED_TRACE(speed);
        // now is the same in each round, so each round reads the key time the previous speed gives
        // there and changes speed at that moment.
        const DWORD now = 10000 + 7000;
        track.Update(now, local);
        const DWORD before = track.CurrentKeyTime();
        track.SetSpeed(speed, now);
        EXPECT_FLOAT_EQ(track.Speed(), speed);
        track.Update(now, local);
        // SetSpeed moves the start time so that the new speed yields the same key time; the
        // tolerance covers the start time being whole milliseconds.
        EXPECT_NEAR(static_cast<double>(track.CurrentKeyTime()), before, 1.0);
        // From here on time runs at the new rate.
        track.Update(now + 1000, local);
        EXPECT_NEAR(static_cast<double>(track.CurrentKeyTime()) - before, 1000.0 * speed, 2.0);
    }
}

TEST(TransformTrack, SlowingDownEarlyWrapsTheStartTimeWithoutAJump) {
    TransformTrack track({{0, Translation(0, 0, 0)}, {100000, Translation(1, 0, 0)}});
    D3DMATRIX local{};
    ASSERT_TRUE(track.Start(0, 100000, 0, 1.0f, -1, 0));
    track.Update(1000, local);
    EXPECT_EQ(track.CurrentKeyTime(), 1000u);
    // Half speed puts the start time 2000 ms back, before the timer's zero.
    track.SetSpeed(0.5f, 1000);
    // StartTime is a DWORD, so 1000 - 2000 wraps to the value of DWORD(-1000).
    EXPECT_EQ(track.StartTime(), static_cast<DWORD>(-1000));
    // The unsigned 1000 - DWORD(-1000) wraps back to 2000 ms, which at half speed is key time 1000
    // again.
    track.Update(1000, local);
    EXPECT_EQ(track.CurrentKeyTime(), 1000u);
}

TEST(TransformTrack, NonPositiveSpeedsAndEmptyRangesChangeNothing) {
    TransformTrack track = LinearTrack();
    EXPECT_FALSE(track.Start(5, 5, 0, 1.0f, -1, 0));
    EXPECT_FALSE(track.Start(0, 200, 0, 0.0f, -1, 0));
    EXPECT_FALSE(track.Start(0, 200, 0, -1.0f, -1, 0));
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_FALSE(TransformTrack().Start(0, 200, 0, 1.0f, -1, 0));

    ASSERT_TRUE(track.Start(0, 200, 0, 1.0f, -1, 0));
    track.SetSpeed(0.0f, 50);
    track.SetSpeed(-2.0f, 50);
    EXPECT_FLOAT_EQ(track.Speed(), 1.0f);
    EXPECT_EQ(track.StartTime(), 0u);
    EXPECT_EQ(track.Period(), 200u);
}

TEST(TransformTrack, ZeroPeriodIsNeverPlayed) {
    TransformTrack track = LinearTrack();
    D3DMATRIX local = Translation(-1, 0, 0);
    // One key unit at two units a millisecond: the period truncates to 0.
    EXPECT_TRUE(track.Start(0, 1, 0, 2.0f, -1, 0));
    EXPECT_EQ(track.Period(), 0u);
    // Start returns true, but a zero period leaves the track stopped and Update leaves the matrix
    // alone.
    EXPECT_FALSE(track.IsPlaying());
    track.Update(100, local);
    EXPECT_FLOAT_EQ(local._41, -1.0f);

    // A speed-up that shrinks the period to 0 stops playback too.
    ASSERT_TRUE(track.Start(0, 10, 0, 1.0f, -1, 0));
    track.SetSpeed(100.0f, 5);
    EXPECT_FALSE(track.IsPlaying());
    track.Update(6, local);
    EXPECT_FLOAT_EQ(local._41, -1.0f);
}

TEST(TransformTrack, BlendStaysInsideTheSegmentAtEqualKeyTimesAndBeforeTheFirstKey) {
    // Two keys at time 0: the first update would divide 0 by 0.
    TransformTrack track(
        {{0, Translation(0, 0, 0)}, {0, Translation(1, 0, 0)}, {20, Translation(3, 0, 0)}});
    D3DMATRIX local{};
    ASSERT_TRUE(track.Start(0, 20, 0, 1.0f, -1, 0));
    track.Update(0, local);
    EXPECT_FLOAT_EQ(local._41, 1.0f);
    // Key time 10 is halfway from the key at 0 (x = 1) to the key at 20 (x = 3).
    track.Update(10, local);
    EXPECT_FLOAT_EQ(local._41, 2.0f);

    // A key time before the first key shows the first key.
    TransformTrack late({{100, Translation(1, 0, 0)}, {200, Translation(2, 0, 0)}});
    ASSERT_TRUE(late.Start(0, 300, 0, 1.0f, -1, 0));
    late.Update(50, local);
    EXPECT_FLOAT_EQ(local._41, 1.0f);
    late.Update(150, local);
    EXPECT_FLOAT_EQ(local._41, 1.5f);
}

TEST(AnimationTree, StartReachesChildrenOnlyThroughNodesThatStart) {
    Node root; // no keys, like the scene root
    Node parent{LinearTrack(), {}};
    Node child{LinearTrack(), {}};
    Node grandchild{LinearTrack(), {}};
    root.children = {&parent};
    parent.children = {&child};
    child.children = {&grandchild};

    // The root's track has no keys and fails to start, so the walk never descends to parent.
    StartAnimation(root, 0, 200, 0, 1.0f, -1, 0u);
    EXPECT_FALSE(parent.track.IsPlaying());

    // Speed 0 makes parent's Start fail, so child is not reached either.
    StartAnimation(parent, 0, 200, 0, 0.0f, -1, 0u);
    EXPECT_FALSE(child.track.IsPlaying());

    StartAnimation(parent, 0, 200, 0, 1.0f, -1, 0u);
    EXPECT_TRUE(parent.track.IsPlaying());
    EXPECT_TRUE(grandchild.track.IsPlaying());

    // A speed change passes through a node that is not playing.
    child.track = TransformTrack();
    SetAnimationSpeed(parent, 2.0f, 100u);
    EXPECT_FLOAT_EQ(parent.track.Speed(), 2.0f);
    EXPECT_FLOAT_EQ(grandchild.track.Speed(), 2.0f);
    SetAnimationSpeed(parent, 0.0f, 100u);
    EXPECT_FLOAT_EQ(grandchild.track.Speed(), 2.0f);
}

} // namespace
