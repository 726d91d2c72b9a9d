// The repaint decision: what the snapshot of a frame captures from the controller and the editor,
// and when the timer repaints.
#include "editor/frame_state.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace saturate::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Easing, SmoothstepIsClampedAndTreatsNanAsZero) {
    // Inputs outside 0 to 1 take the nearer end. At 0.25 the curve gives 3 * 0.0625 - 2 * 0.015625
    // = 0.15625, which a straight line would not.
    const double cases[][2] = {{-1, 0}, {0, 0}, {0.5, 0.5}, {0.25, 0.15625}, {1, 1}, {7, 1}, {nan, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(smoothstep(c[0]), c[1]) << c[0];
}

TEST(Easing, AStartTickInTheFutureCountsAsFinished) {
    // 285 of 570 ms have passed, hence one half.
    EXPECT_DOUBLE_EQ(timeFraction(1000, 1285, 570, true), 0.5);
    EXPECT_DOUBLE_EQ(timeFraction(2000, 1000, 570, true), 1.0) << "not a negative or wrapped fraction";
    EXPECT_DOUBLE_EQ(timeFraction(0, 1000, 570, true), 1.0) << "0 means never";
    EXPECT_DOUBLE_EQ(timeFraction(1000, 1001, 570, false), 1.0) << "animations off";
    // Ticks are unsigned, so 1000 - 2000 would wrap to a huge number; a future start has to be
    // recognized as such.
    EXPECT_FALSE(within(2000, 1000, 570));
}

TEST(AdvancedOpenness, ClosingHalfWayThroughOpeningSlidesBackFromTheReachedOpenness) {
    EditorState s;
    s.advanced = true;  // opened at 1000
    s.advancedTime = 1000;
    // Read while still opening: 285 of 570 ms from closed is one half.
    EXPECT_DOUBLE_EQ(advancedReach(s, 1285), 0.5);
    // The toggle that closes it at 1285 keeps the reach so far.
    s.advancedFrom = static_cast<float>(advancedReach(s, 1285));
    s.advanced = false;
    s.advancedTime = 1285;
    EXPECT_DOUBLE_EQ(advancedOpenness(s, 1285), 0.5) << "no jump to fully open";
    // Closing scales the stored reach by the time left: 0.5 * (1 - 285 / 570) = 0.25. It takes the
    // full 570 ms even though it began half way.
    EXPECT_DOUBLE_EQ(advancedReach(s, 1285 + 285), 0.25);
    EXPECT_DOUBLE_EQ(advancedReach(s, 1285 + 570), 0.0);
    s.animate = false;
    EXPECT_DOUBLE_EQ(advancedOpenness(s, 1286), 0.0) << "animations off: the final state at once";
}

class FrameStateTest : public ::testing::Test {
protected:
    // Declared before the feed, so that it is destroyed after it: the feed's destructor still
    // disconnects and terminates this controller.
    OwnedController controller;
    MeterFeed feed{*controller};
    EditorState state;
};

TEST_F(FrameStateTest, MeterDataIsFreshFor124MsAndNeverFromTheFuture) {
    const std::uint64_t arrival = feed.deliver({0.5, 0.4, 0.1, 0});
    const struct {
        // Both sides of the limit are covered: 124 ms is the last fresh age and 125 the first
        // stale one.
        std::uint64_t now;
        bool fresh;
    } cases[] = {{arrival, true}, {arrival + 124, true}, {arrival + 125, false}, {arrival - 1, false}};
    for (const auto& c : cases) {
        const FrameState s = frameState(state, *controller, c.now);
        EXPECT_EQ(s.fresh, c.fresh) << c.now - arrival;
        // This is the first delivery, so an active frame reports serial 1; -1 stands for no
        // activity.
        EXPECT_EQ(s.activity, c.fresh ? 1 : -1) << c.now - arrival;
    }
}

TEST_F(FrameStateTest, ActivityComesFromTheTraceOrTheLevels) {
    // The same 0.001 counts as activity for the input and difference levels but not for the
    // overload, which has to exceed it. The trace counts only in the signal view, while a level
    // counts in either.
    const struct {
        const char* name;
        std::array<double, 4> levels;
        std::vector<std::array<float, 4>> points;
        bool signalView;
        bool active;
    } cases[] = {
        {"silence", {0, 0, 0, 0}, {{0, 0, 0, 0}}, true, false},
        {"trace only", {0, 0, 0, 0}, {{0, 0, 0, 0}, {-0.01f, 0.01f, 0, 0}}, true, true},
        {"trace ignored in Curve view", {0, 0, 0, 0}, {{-0.01f, 0.01f, 0, 0}}, false, false},
        {"input level", {0.001, 0, 0, 0}, {}, false, true},
        {"difference level", {0, 0, 0.001, 0}, {}, true, true},
        {"overload at its threshold", {0, 0, 0, 0.001}, {}, true, false},
        {"overload above it", {0, 0, 0, 0.0012}, {}, true, true},
    };
    for (const auto& c : cases) {
        // Ten milliseconds after arrival the data is still fresh, so only the levels, the trace
        // and the view decide the outcome. The serial grows with each case, which is why the
        // expectation reads it from the controller.
        const std::uint64_t arrival = feed.deliver(c.levels, scopeOf(c.points));
        state.signalView = c.signalView;
        const FrameState s = frameState(state, *controller, arrival + 10);
        EXPECT_EQ(s.activity, c.active ? controller->meter().meterSerial : -1) << c.name;
    }
}

TEST_F(FrameStateTest, TheRouteCountsOnlyInTheCurveViewWithFreshData) {
    const std::uint64_t arrival = feed.deliver({0.5, 0.4, 0.1, 0}, {}, 0x12345);
    state.signalView = true;
    // 0 stands for no route, whether the view or the age of the data rules it out. The same
    // delivery serves all three checks.
    EXPECT_EQ(frameState(state, *controller, arrival).route, 0u);
    state.signalView = false;
    EXPECT_EQ(frameState(state, *controller, arrival).route, 0x12345u);
    EXPECT_EQ(frameState(state, *controller, arrival + 125).route, 0u);
}

TEST_F(FrameStateTest, NotesShowFor2399MsAndHelpIsDueAfter500) {
    state.note = u"Saved";
    state.noteTime = 10000;
    state.helpTime = 10000;
    // The last visible tick is 10000 + 2399; help, in contrast, is due from exactly 10000 + 500
    // onwards.
    EXPECT_TRUE(frameState(state, *controller, 12399).noteVisible);
    EXPECT_FALSE(frameState(state, *controller, 12400).noteVisible);
    EXPECT_FALSE(frameState(state, *controller, 10499).helpDue);
    EXPECT_TRUE(frameState(state, *controller, 10500).helpDue);
    EXPECT_FALSE(frameState(state, *controller, 9000).helpDue) << "a rest that starts in the future";
    state.note.clear();
    // Only 1 ms has passed, so it is the empty text that hides the note.
    EXPECT_FALSE(frameState(state, *controller, 10001).noteVisible);
}

TEST_F(FrameStateTest, EachAnimationKeepsFramesComingOnlyInsideItsWindow) {
    struct Window {
        const char* name;
        // A pointer to member lets one loop set a different start tick for each animation.
        std::uint64_t EditorState::*tick;
        std::uint64_t last;  // the last elapsed time still animating
    };
    const Window windows[] = {
        {"advanced", &EditorState::advancedTime, 569}, {"power", &EditorState::powerTime, 569},
        {"hover", &EditorState::hoverTime, 569},       {"pulse", &EditorState::pulseTime, 234},
        {"view", &EditorState::viewTime, 369},
    };
    for (const auto& w : windows) {
        // A new state each time leaves the other ticks at their defaults, so only the animation
        // under test can keep frames coming.
        EditorState s;
        s.*w.tick = 50000;
        EXPECT_TRUE(frameState(s, *controller, 50000 + w.last).animating) << w.name;
        EXPECT_FALSE(frameState(s, *controller, 50000 + w.last + 1).animating) << w.name;
        EXPECT_FALSE(frameState(s, *controller, 49999).animating) << w.name << " in the future";
        s.animate = false;
        EXPECT_FALSE(frameState(s, *controller, 50000).animating) << w.name << " with animations off";
    }
    // A drag animates by itself, with no start tick set.
    EditorState dragging;
    dragging.dragParam = drive;
    EXPECT_TRUE(frameState(dragging, *controller, 1).animating);
    EXPECT_FALSE(frameState(EditorState{}, *controller, 50000).animating);
}

TEST_F(FrameStateTest, AnIdleEditorIsNotRepaintedAndStaleMeterDataEndsRepainting) {
    const std::uint64_t arrival = feed.deliver({0.5, 0.4, 0.1, 0});
    EXPECT_TRUE(needsRepaint(state, frameState(state, *controller, arrival))) << "no frame painted yet";
    // The test stores the snapshot and marks it valid by hand, in place of a painted frame; the
    // checks that follow compare against it.
    state.lastFrame = frameState(state, *controller, arrival);
    state.lastFrameValid = true;
    EXPECT_FALSE(needsRepaint(state, frameState(state, *controller, arrival + 30)));
    // Between 30 and 125 ms fresh turns false and activity drops from the serial to -1, so one
    // more frame is due. Once that stale snapshot is stored, 155 ms looks the same and repainting
    // stops.
    EXPECT_TRUE(needsRepaint(state, frameState(state, *controller, arrival + 125))) << "goes stale once";
    state.lastFrame = frameState(state, *controller, arrival + 125);
    EXPECT_FALSE(needsRepaint(state, frameState(state, *controller, arrival + 155)));
    setValues(*controller, {{drive, 0.3}});
    EXPECT_TRUE(needsRepaint(state, frameState(state, *controller, arrival + 185))) << "a host edit";
}

TEST(NeedsRepaint, AnyDifferenceOrAnimationOnEitherSideRepaints) {
    EditorState state;
    state.lastFrameValid = true;
    // A snapshot equal to the stored one; each case below alters a single field of a copy, so a
    // field left out of the comparison fails under its own name.
    const FrameState idle = state.lastFrame;
    EXPECT_FALSE(needsRepaint(state, idle));

    const struct {
        const char* name;
        void (*change)(FrameState&);
    } changes[] = {
        {"param", [](FrameState& s) { s.params[17] = 0.5; }},
        {"activity", [](FrameState& s) { s.activity = 4; }},
        {"route", [](FrameState& s) { s.route = 1; }},
        {"title", [](FrameState& s) { s.titleRevision = 1; }},
        {"fresh", [](FrameState& s) { s.fresh = true; }},
        {"help", [](FrameState& s) { s.helpDue = true; }},
        {"note", [](FrameState& s) { s.noteVisible = true; }},
        {"animating", [](FrameState& s) { s.animating = true; }},
    };
    for (const auto& c : changes) {
        FrameState next = idle;
        c.change(next);
        EXPECT_TRUE(needsRepaint(state, next)) << c.name;
    }
    EditorState animated = state;
    // The stored frame was drawn in mid-animation, so one more is needed to show the final state,
    // even though the new snapshot is at rest.
    animated.lastFrame.animating = true;
    EXPECT_TRUE(needsRepaint(animated, idle)) << "the stored frame was animating";
}

TEST(NeedsRepaint, NanParametersNeverCompareEqual) {
    EditorState state;
    state.lastFrameValid = true;
    state.lastFrame.params[drive] = nan;
    FrameState next = state.lastFrame;
    // A NaN is unequal even to itself, so a plain copy of the snapshot still differs. Comparing
    // raw bytes would call the two equal and break this rule.
    EXPECT_TRUE(needsRepaint(state, next)) << "NaN on both sides";
    next.params[drive] = 0.0;
    EXPECT_TRUE(needsRepaint(state, next)) << "NaN on one side";
}

}  // namespace
}  // namespace saturate::test
