// The read-only parameters (Legacy Wet Blend, Low Cut, High Cut) only carry what an old saved state
// says. The processor ignores host changes to them, so the controller must neither send edits for
// them (a preset, a gesture) nor take a host's value for them: either would show a value that is
// not in effect.
#include <vector>

#include "tests/controller/controller_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr Param readOnly[] = {legacyWetBlend, lowCut, highCut};

using ReadOnlyEdits = EditorSideTest;

TEST_F(ReadOnlyEdits, NoGestureOpensOnThemAndNothingReachesTheHost) {
    for (const Param param : readOnly) {
        EXPECT_FALSE(controller->start(param)) << param;
        EXPECT_FALSE(controller->edit(param, 0.0)) << param;
    }
    EXPECT_TRUE(handler->calls().empty());
    EXPECT_EQ(values(), defaults);
}

// A user preset saved from a state with a dry legacy blend and the old cut switches on.
TEST_F(ReadOnlyEdits, APresetAppliesEverythingElseAndLeavesThemAsTheStateSays) {
    const ParamSet state = stored(with({{legacyWetBlend, 0.5}}));
    loadState(state);
    const ParamSet preset = with({{legacyWetBlend, 0.0}, {lowCut, 1.0}, {highCut, 1.0}, {drive, 0.5}});
    controller->applyPreset(preset);
    for (const Record& r : handler->calls()) EXPECT_EQ(r.id == idOf(drive) || r.id == 0, true) << r.id;
    ParamSet want = state;
    want[drive] = 0.5;
    EXPECT_EQ(values(), want);
    EXPECT_EQ(controller->historySize(), 1);
    EXPECT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(values(), state);
}

TEST_F(ReadOnlyEdits, AHostValueForThemIsRefusedAndTheStateValueStays) {
    const ParamSet state = stored(with({{legacyWetBlend, 0.25}}));
    loadState(state);
    for (const Param param : readOnly) {
        EXPECT_EQ(host()->setParamNormalized(idOf(param), 1.0 - state[param]), kResultFalse) << param;
        EXPECT_EQ(host()->getParamNormalized(idOf(param)), state[param]) << param;
    }
    EXPECT_EQ(values(), state);
    EXPECT_EQ(savedState(host()), controllerState(state, u"Presets"));
}

// Old states still migrate their cut switches exactly as before.
TEST_F(ReadOnlyEdits, AnOldStateWithTheCutSwitchesStillMigrates) {
    Bytes sat3 = paramBlock(with({{lowCut, 1.0}, {highCut, 1.0}}));
    sat3[3] = '3';
    sat3.resize(4 + 4 * 11);
    ASSERT_EQ(host()->setComponentState(streamOf(sat3).get()), kResultOk);
    EXPECT_EQ(values()[lowCut], 0.0);
    EXPECT_EQ(values()[highCut], 0.0);
    EXPECT_EQ(values()[cutoffEditTarget], 1.0);
    EXPECT_EQ(values()[lowCutFrequency], 0.3324299536396592);
    EXPECT_EQ(values()[highCutFrequency], 0.24130253087594747);
}

}  // namespace
}  // namespace saturate::test
