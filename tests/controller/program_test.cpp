// A program chosen by a host is applied as the editor's browser applies a factory preset: one undo
// step, the title shown, and edits after it are ordinary edits. The browser's choice, in turn, moves
// the program the host shows and tells it so.
#include "presets/factory_presets.h"
#include "tests/controller/controller_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr ParamID programId = 0x56530112u;
double programValue(int k) { return k / 17.0; }

using HostProgram = EditorSideTest;

TEST_F(HostProgram, AppliesAsOneUndoStepWithItsTitleAndLaterEditsStayOrdinaryEdits) {
    const FactoryPreset& rap = factoryPresets[3];
    host()->setParamNormalized(idOf(bypass), 1.0);
    ASSERT_EQ(host()->setParamNormalized(programId, programValue(3)), kResultOk);
    EXPECT_EQ(controller->title(), rap.name);
    EXPECT_EQ(controller->historySize(), 1);
    EXPECT_EQ(values()[bypass], 1.0);
    EXPECT_EQ(values()[drive], rap.values[drive]);
    EXPECT_EQ(handler->count(Call::startGroup), 1);
    EXPECT_EQ(handler->count(Call::finishGroup), 1);

    EXPECT_TRUE(gesture(drive, {0.9}));  // edited afterwards: an ordinary entry of its own
    EXPECT_EQ(controller->historySize(), 2);
    EXPECT_EQ(controller->title(), rap.name);
    EXPECT_EQ(host()->getParamNormalized(programId), programValue(3));

    ASSERT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(values()[drive], rap.values[drive]);
    ASSERT_TRUE(controller->applyHistory(false));  // the whole program in one step
    EXPECT_EQ(values()[drive], defaults[drive]);
    EXPECT_EQ(values()[tone], defaults[tone]);
    EXPECT_EQ(values()[bypass], 1.0);
}

// No program is applied over an open gesture, a batch or from inside one of the controller's own calls
// to the host; the parameter keeps the program it had.
TEST_F(HostProgram, IsNotAppliedDuringAGestureOrFromInsideAHostCall) {
    ASSERT_TRUE(controller->start(drive));
    EXPECT_EQ(host()->setParamNormalized(programId, programValue(9)), kResultFalse);
    EXPECT_TRUE(controller->end(drive));
    EXPECT_EQ(host()->getParamNormalized(programId), programValue(0));
    EXPECT_EQ(controller->title(), u"Presets");

    tresult inside = kResultOk;
    handler->inside(Call::begin, idOf(drive),
                    [&] { inside = host()->setParamNormalized(programId, programValue(9)); });
    EXPECT_TRUE(gesture(drive, {0.3}));
    EXPECT_EQ(inside, kResultFalse);
    EXPECT_EQ(host()->getParamNormalized(programId), programValue(0));
    EXPECT_EQ(values()[drive], 0.3);
}

// The browser's factory preset moves the parameter the host shows and tells a host that listens;
// a user preset's title names no program: the host is told to read the list again.
TEST_F(HostProgram, TheBrowsersChoiceMovesTheProgramAndTellsTheHost) {
    handler->offerUnits(true);
    const FactoryPreset& bite = factoryPresets[16];
    controller->applyNamedPreset(bite.values, bite.name);
    EXPECT_EQ(host()->getParamNormalized(programId), programValue(16));
    ASSERT_EQ(handler->count(Call::programList), 1);
    EXPECT_EQ(handler->calls().back(), (Record{Call::programList, 1, 16.0}));

    controller->applyNamedPreset(with({{drive, 0.5}}), u"My Crunch");
    EXPECT_EQ(host()->getParamNormalized(programId), programValue(16));
    EXPECT_EQ(handler->calls().back(), (Record{Call::programList, 1, -1.0}));

    // An undo changes no title by itself: nothing more to tell.
    ASSERT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(handler->count(Call::programList), 2);
}

}  // namespace
}  // namespace saturate::test
