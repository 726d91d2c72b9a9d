// The edit session as any door drives it, through its own host interface: what reaches the host,
// what is recorded, and what a host that refuses, echoes or replaces the state from inside a call
// leaves behind. The VST 3 controller's tests drive the same rules through the built module.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "presets/factory_presets.h"
#include "session/edit_session.h"
#include "tests/params/param_print.h"

namespace saturate {
namespace {

// A host as a test scripts it: every call logged, chosen calls refused, and code of the test run
// from inside performEdit (where a host calls back into its door).
class ScriptedHost final : public EditHost {
public:
    // log comes first and returns true, so a refused begin is still in calls. A test can thus tell
    // a call that was refused from one that was not made.
    bool beginEdit(Param param) noexcept override { return log("begin", param) && !refuseBegin; }
    bool performEdit(Param param, double value) noexcept override {
        log("perform", param);
        // Runs after the call is logged and before the answer goes back, so the session is still
        // inside its own edit when the test's code calls into it again.
        if (insidePerform) insidePerform(param, value);
        return !refusePerform;
    }
    bool endEdit(Param param) noexcept override { return log("end", param); }
    // A host without groups still logs the attempt and only answers false, so a missing "endGroup"
    // in calls is the session's choice and not a gap in the log.
    bool beginGroup() noexcept override { return log("beginGroup") && offersGroups; }
    bool endGroup() noexcept override { return log("endGroup"); }

    std::vector<std::string> calls;
    bool refuseBegin = false, refusePerform = false, offersGroups = true;
    std::function<void(Param, double)> insidePerform;

private:
    bool log(const char* what, std::optional<Param> param = std::nullopt) {
        // Calls about a parameter read as name and slot, such as "perform 4" for tone; group calls
        // have no parameter and are logged by name alone.
        calls.push_back(param ? what + std::string(" ") + std::to_string(slot(*param)) : what);
        return true;
    }
};

class Observer final : public SessionObserver {
public:
    void valueEdited(Param param) noexcept override { edited.push_back(param); }
    void titleChanged() noexcept override { ++titles; }
    std::vector<Param> edited;
    int titles = 0;
};

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.setHost(&host);
        session.setObserver(&observer);
    }
    // The chain stops at the first refusal: after a failed edit, end is not called and the gesture
    // stays open. Tests that expect a refusal therefore call the three steps themselves.
    bool gesture(Param param, double value) {
        return session.start(param) && session.edit(param, value) && session.end(param);
    }

    EditSession session;
    ScriptedHost host;
    Observer observer;
};

TEST_F(EditSessionTest, AGestureReachesTheHostAsBeginPerformEndAndIsOneUndoStep) {
    ASSERT_TRUE(gesture(drive, 0.5));
    // The host log and the observer are checked before the undo below, so they can hold nothing
    // but the gesture.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
    EXPECT_EQ(observer.edited, std::vector<Param>{drive});
    EXPECT_EQ(session.historySize(), 1);
    ASSERT_TRUE(session.applyHistory(false));
    EXPECT_EQ(session.values()[drive], defaults[drive]);
}

TEST_F(EditSessionTest, WithoutAHostGesturesApplyHereAndAreRecorded) {
    // SetUp has already connected the scripted host, so its empty log also shows that the session
    // lets go of a host when given null.
    session.setHost(nullptr);
    ASSERT_TRUE(gesture(tone, 0.7));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(session.values()[tone], 0.7);
    EXPECT_TRUE(session.canApplyHistory(false));
}

TEST_F(EditSessionTest, ARefusedCallLeavesTheValueAndTheHistoryAlone) {
    host.refuseBegin = true;
    EXPECT_FALSE(session.start(drive));
    // The refused begin must leave no gesture open, or the next start on the same parameter would
    // fail for the wrong reason.
    host.refuseBegin = false;
    host.refusePerform = true;
    ASSERT_TRUE(session.start(drive));
    EXPECT_FALSE(session.edit(drive, 0.9));
    EXPECT_FALSE(session.end(drive)) << "a gesture with a refused edit closes unrecorded";
    EXPECT_EQ(session.values()[drive], defaults[drive]);
    EXPECT_EQ(session.historySize(), 0);
    EXPECT_TRUE(observer.edited.empty());
}

TEST_F(EditSessionTest, TheHostsEchoFromInsideACallIsNoOutsideChange) {
    host.insidePerform = [&](Param param, double value) {
        // hostValue answers true for a change from outside and false for one it does not count.
        // Here the host sends back the 0.4 it is just being given. If that counted as an outside
        // change, the undo check after the gesture would fail.
        EXPECT_FALSE(session.hostValue(param, value)) << "an echo";
        EXPECT_FALSE(session.start(tone)) << "nothing starts inside a host call";
    };
    ASSERT_TRUE(gesture(drive, 0.4));
    EXPECT_TRUE(session.canApplyHistory(false));
}

TEST_F(EditSessionTest, AnOutsideChangeMakesTheEditsOfThatParameterUnsafeToUndo) {
    ASSERT_TRUE(gesture(drive, 0.4));
    ASSERT_TRUE(gesture(tone, 0.6));
    // History now holds Drive at 0.4 and then Tone at 0.6, and the host moves Drive to 0.3. Undo
    // takes Tone first, which nobody else touched. The Drive step is then blocked, because undoing
    // it would overwrite the host's 0.3 with the default.
    EXPECT_TRUE(session.hostValue(drive, 0.3));
    EXPECT_TRUE(session.applyHistory(false)) << "the Tone edit is still safe";
    EXPECT_FALSE(session.canApplyHistory(false)) << "the Drive edit is not";
    EXPECT_FALSE(session.applyHistory(false));
    EXPECT_EQ(session.values()[drive], 0.3);
}

TEST_F(EditSessionTest, HostReportsItCannotTakeChangeNothing) {
    struct Case {
        const char* name;
        Param param;
        double value;
    };
    const Case cases[] = {
        {"a read-only parameter", lowCut, 1.0},
        {"a value that is not a number", drive, std::numeric_limits<double>::quiet_NaN()},
        {"an infinite value", drive, std::numeric_limits<double>::infinity()},
    };
    // The cases share one session, and each is compared with the full defaults, so a report that
    // leaked into another parameter would show as well.
    for (const Case& c : cases) {
        EXPECT_FALSE(session.hostValue(c.param, c.value)) << c.name;
        EXPECT_EQ(session.values(), defaults) << c.name;
    }
    // A finite value outside the range is still a valid report: 1.5 is taken as 1.0, whereas
    // infinity above is refused and not clamped.
    EXPECT_TRUE(session.hostValue(drive, 1.5));
    EXPECT_EQ(session.values()[drive], 1.0) << "clamped";
}

TEST_F(EditSessionTest, APresetIsOneGroupAndOneUndoStepWithItsTitle) {
    const FactoryPreset& preset = factoryPresets[13];
    const PresetOutcome outcome = session.applyNamedPreset(preset.values, preset.name);
    EXPECT_TRUE(outcome.complete());
    // Front and back are enough to show that the edits of the preset lie inside the group,
    // whatever their number.
    EXPECT_EQ(host.calls.front(), "beginGroup");
    EXPECT_EQ(host.calls.back(), "endGroup");
    EXPECT_EQ(session.title(), preset.name);
    EXPECT_EQ(session.titleRevision(), 1u);
    EXPECT_EQ(observer.titles, 1);
    EXPECT_EQ(session.historySize(), 1);
    // A single undo has to bring back every parameter the preset changed, hence the comparison
    // with the whole default set.
    ASSERT_TRUE(session.applyHistory(false));
    EXPECT_EQ(session.values(), defaults);
}

TEST_F(EditSessionTest, AHostWithoutGroupsGetsThePresetWithoutAGroupEnd) {
    host.offersGroups = false;
    // The preset still counts as complete and as one history step, so the single undo step does
    // not depend on the host accepting a group. An end is owed only for a group that the host
    // agreed to begin.
    EXPECT_TRUE(session.applyPreset(factoryPresets[8].values).complete());
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "endGroup"), 0);
    EXPECT_EQ(session.historySize(), 1);
}

TEST_F(EditSessionTest, AStateReplacedFromInsideAPresetStopsItUnrecorded) {
    ParamSet restored = defaults;
    restored[output] = 0.25;
    // The restore arrives during the first perform, for slot 0. From then on the preset's
    // remaining values are out of date: sending slot 2, which is output, would overwrite the
    // restored 0.25. The history stays empty because a partial preset is no step to undo.
    host.insidePerform = [&](Param, double) {
        host.insidePerform = nullptr;
        session.restore(restored, u"Restored");
    };
    session.applyPreset(factoryPresets[13].values);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "perform 0"), 1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "perform 2"), 0) << "the rest is not sent";
    EXPECT_EQ(session.values(), restored);
    EXPECT_EQ(session.title(), u"Restored");
    EXPECT_EQ(session.historySize(), 0);
}

TEST_F(EditSessionTest, AnnouncedValuesReachTheHostUnrecordedOnlyWhenNothingRuns) {
    // The predicate only selects parameters. They go out in slot order, 0 before 4, although it
    // names tone first, and each is a full gesture for the host.
    session.announce([](Param param) { return param == tone || param == drive; });
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"begin 0", "perform 0", "end 0", "begin 4", "perform 4", "end 4"}));
    EXPECT_EQ(session.historySize(), 0);

    // Cleared so that the second half sees only its own calls. With the gesture on output open, an
    // announcement of everything adds nothing after "begin 2".
    host.calls.clear();
    ASSERT_TRUE(session.start(output));
    session.announce([](Param) { return true; });
    EXPECT_EQ(host.calls, std::vector<std::string>{"begin 2"}) << "a gesture is open";
}

}  // namespace
}  // namespace saturate
