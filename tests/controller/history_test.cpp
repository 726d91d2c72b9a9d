// Edit gestures forwarded to the host's component handler, and the undo history built on them.
// An undo or redo must move nothing unless it can move everything it recorded, and must never run
// over a parameter that the host changed since the edit.
#include <cmath>
#include <functional>
#include <limits>

#include "tests/controller/controller_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The handler calls of one whole gesture that sends one value.
std::vector<Record> gestureCalls(Param param, double value) {
    // Only perform carries a value; begin and end are recorded with 0.0, and the comparison
    // includes that field.
    return {
        {Call::begin, idOf(param), 0.0}, {Call::perform, idOf(param), value}, {Call::end, idOf(param), 0.0}};
}

// Keeps the order of the parts, since the tests compare whole call sequences and not just which
// calls were made.
std::vector<Record> joined(std::initializer_list<std::vector<Record>> parts) {
    std::vector<Record> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Both values differ from those the gestures send, so a late write over the loaded state is
// noticed. Compare through stored(): these two are exact in single precision, but defaults in the
// set need not be.
const ParamSet replacement = with({{drive, 0.75}, {tone, 0.25}});

using EditGesture = EditorSideTest;

TEST_F(EditGesture, ForwardsBeginPerformAndEndAndRecordsOneEntry) {
    // Two edits in one gesture reach the host as two performs but form a single undo step, from
    // the value at start to the last one.
    EXPECT_TRUE(gesture(drive, {0.3, 0.5}));
    EXPECT_EQ(handler->calls(), (std::vector<Record>{{Call::begin, idOf(drive), 0.0},
                                                     {Call::perform, idOf(drive), 0.3},
                                                     {Call::perform, idOf(drive), 0.5},
                                                     {Call::end, idOf(drive), 0.0}}));
    EXPECT_EQ(values()[drive], 0.5);
    EXPECT_EQ(controller->historySize(), 1);
    EXPECT_EQ(controller->historyCursor(), 1);
}

TEST_F(EditGesture, StartIsRefusedWhileAGestureIsOpen) {
    // The second start is tried with another parameter and with the same one, so the rule is one
    // open gesture in all, not one per parameter. The refused starts must send no begin, or the
    // host would count one too many.
    ASSERT_TRUE(controller->start(drive));
    EXPECT_FALSE(controller->start(tone));
    EXPECT_FALSE(controller->start(drive));
    ASSERT_TRUE(controller->end(drive));
    EXPECT_EQ(handler->calls(),
              (std::vector<Record>{{Call::begin, idOf(drive), 0.0}, {Call::end, idOf(drive), 0.0}}));
}

TEST_F(EditGesture, EditAndEndOfAnotherIndexThanTheOpenOneAreRefused) {
    ASSERT_TRUE(controller->start(drive));
    EXPECT_FALSE(controller->edit(tone, 0.9));
    EXPECT_FALSE(controller->end(tone));
    EXPECT_EQ(values()[tone], defaults[tone]);
    EXPECT_EQ(handler->calls().size(), 1u) << "nothing may reach the host for the other index";
    // The refused calls for Tone must leave the Drive gesture untouched, so it still takes an edit
    // and ends normally.
    EXPECT_TRUE(controller->edit(drive, 0.5)) << "the open gesture is still open";
    EXPECT_TRUE(controller->end(drive));
    EXPECT_FALSE(controller->edit(drive, 0.6)) << "no gesture is open any more";
}

TEST_F(EditGesture, SanitisesEachValueBeforeSendingAndStoringIt) {
    // Infinity becomes 0 like NaN and is not clamped to the nearer end, while finite values are
    // clamped: 1.7 gives 1 and -0.5 gives 0. A non-finite check therefore has to come before the
    // clamp.
    const std::pair<double, double> cases[] = {{nan, 0.0},  {inf, 0.0}, {-inf, 0.0},
                                               {-0.5, 0.0}, {1.7, 1.0}, {0.4, 0.4}};
    for (auto [sent, want] : cases) {
        ASSERT_TRUE(controller->start(drive));
        EXPECT_TRUE(controller->edit(drive, sent)) << sent;
        // Host and controller must receive the same cleaned value; if only one of them were
        // cleaned, the two would disagree about the parameter.
        EXPECT_EQ(handler->calls().back(), (Record{Call::perform, idOf(drive), want})) << sent;
        EXPECT_EQ(values()[drive], want) << sent;
        controller->end(drive);
    }
}

TEST_F(EditGesture, ADragBackToTheStartRecordsNothing) {
    // The gesture returns true although no entry is added, so the result of end says that the
    // gesture was completed, not that there is something to undo. What counts is the last value
    // against the first: 0.9 in between leaves no trace.
    EXPECT_TRUE(gesture(drive, {0.5, 0.9, defaults[drive]}));
    EXPECT_EQ(controller->historySize(), 0);
}

TEST_F(EditGesture, WithoutAHandlerValuesAreStillStoredAndRecorded) {
    ASSERT_EQ(controller->setComponentHandler(nullptr), kResultOk);
    EXPECT_TRUE(gesture(drive, {0.5}));
    EXPECT_EQ(values()[drive], 0.5);
    EXPECT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(values()[drive], defaults[drive]);
    // The test still holds the old handler object, so it can show that neither the gesture nor the
    // undo called it after it was removed.
    EXPECT_TRUE(handler->calls().empty());
}

// The three flags are the expected results of start, edit and end, which are called in turn
// whatever the earlier ones return; stored is the Drive value that must remain.
struct RefusalCase {
    const char* name;
    Call refused;
    bool started, edited, ended;
    double stored;
};

TEST_F(EditGesture, AHostRefusalLeavesTheGestureUnrecorded) {
    const RefusalCase cases[] = {
        {"beginEdit refused: no gesture opens", Call::begin, false, false, false, defaults[drive]},
        {"performEdit refused: the value is not taken", Call::perform, true, false, false, defaults[drive]},
        {"endEdit refused: the gesture closes unrecorded", Call::end, true, true, false, 0.5},
    };
    for (const RefusalCase& c : cases) {
        fresh();
        handler->refuse(c.refused, idOf(drive));
        EXPECT_EQ(controller->start(drive), c.started) << c.name;
        EXPECT_EQ(controller->edit(drive, 0.5), c.edited) << c.name;
        EXPECT_EQ(controller->end(drive), c.ended) << c.name;
        EXPECT_EQ(values()[drive], c.stored) << c.name;
        EXPECT_EQ(controller->historySize(), 0) << c.name;
        // After a refused perform the begin is still open on the host's side, so its end must be
        // sent. After a refused begin nothing was opened, and an end would be unmatched.
        EXPECT_EQ(handler->count(Call::end), c.started ? 1 : 0)
            << c.name << ": an open gesture is always ended";
        // The refusal is set for Drive alone, so a start of Tone can fail only if the controller
        // still believes a gesture is open.
        EXPECT_TRUE(controller->start(tone)) << c.name << ": no gesture may stay open";
        controller->end(tone);
    }
}

TEST_F(EditGesture, AnOutsideChangeOfItsParameterSpoilsTheGesture) {
    ASSERT_TRUE(controller->start(drive));
    ASSERT_TRUE(controller->edit(drive, 0.5));
    // This is the host's route for automation, not an edit by the controller, so it changes the
    // value under the open gesture. An entry recorded now would undo from 0.5, a value the
    // parameter no longer holds.
    ASSERT_EQ(host()->setParamNormalized(idOf(drive), 0.6), kResultOk);
    EXPECT_FALSE(controller->end(drive));
    // The host's value stands: a spoiled gesture neither sends nor restores anything.
    EXPECT_EQ(values()[drive], 0.6);
    EXPECT_EQ(controller->historySize(), 0);
}

TEST_F(EditGesture, AnOutsideChangeOfAnotherParameterDoesNotSpoilIt) {
    ASSERT_TRUE(controller->start(drive));
    ASSERT_TRUE(controller->edit(drive, 0.5));
    ASSERT_EQ(host()->setParamNormalized(idOf(tone), 0.9), kResultOk);
    EXPECT_TRUE(controller->end(drive));
    EXPECT_EQ(controller->historySize(), 1);
}

TEST_F(EditGesture, AnEchoOfTheSentValueIsNoOutsideChange) {
    // The handler reports each performed value back to the controller, as hosts commonly do. It
    // equals the value being sent, so it must not be marked as a change from outside.
    handler->echoInto(host());
    ASSERT_TRUE(gesture(drive, {0.3, 0.5}));
    EXPECT_EQ(controller->historySize(), 1);
    EXPECT_TRUE(controller->canApplyHistory(false));
    EXPECT_TRUE(controller->applyHistory(false)) << "the echo must not make the edit unsafe";
    EXPECT_EQ(values()[drive], defaults[drive]);
}

// A value the host reports from inside endEdit is stored without counting as outside change, but the
// gesture no longer ends at the value it sent, so it is not recorded.
TEST_F(EditGesture, ADifferentValueReportedDuringEndEditIsKeptAndNotRecorded) {
    handler->inside(Call::end, idOf(drive), [&] { host()->setParamNormalized(idOf(drive), 0.51); });
    EXPECT_FALSE(gesture(drive, {0.5}));
    EXPECT_EQ(values()[drive], 0.51);
    EXPECT_EQ(controller->historySize(), 0);
}

// Like RefusalCase, the flags are the expected results of start and edit. End has no flag, since
// it must fail in every row.
struct ReplacedCase {
    const char* name;
    Call during;
    bool started, edited;
};

TEST_F(EditGesture, AStateReplacedFromInsideAHostCallStopsTheGestureUnrecorded) {
    const ReplacedCase cases[] = {
        {"inside beginEdit", Call::begin, false, false},
        {"inside performEdit", Call::perform, true, false},
        {"inside endEdit", Call::end, true, true},
    };
    for (const ReplacedCase& c : cases) {
        fresh();
        // Puts one entry into the history first, so that the size of 0 below shows that the load
        // emptied it and not only that Drive was left unrecorded.
        ASSERT_TRUE(gesture(tone, {0.9}));
        handler->clearCalls();
        // The state changes while the controller is in the middle of its own call to the host.
        // After that call returns it must notice this and store nothing more: in the performEdit
        // row a late write would leave Drive at 0.5 in place of 0.75.
        handler->inside(c.during, idOf(drive), [&] { loadState(replacement); });
        EXPECT_EQ(controller->start(drive), c.started) << c.name;
        EXPECT_EQ(controller->edit(drive, 0.5), c.edited) << c.name;
        EXPECT_FALSE(controller->end(drive)) << c.name;
        EXPECT_EQ(values(), stored(replacement)) << c.name << ": the loaded state must stand";
        EXPECT_EQ(controller->historySize(), 0) << c.name;
        // A begin that reached the host needs its end even if the state was replaced inside that
        // very call and start therefore returned false.
        EXPECT_EQ(handler->count(Call::begin), handler->count(Call::end))
            << c.name << ": every begin is ended";
        EXPECT_TRUE(controller->start(tone)) << c.name << ": no gesture may stay open";
        controller->end(tone);
    }
}

TEST_F(EditGesture, ALoadedStateDuringAnOpenGestureEndsItUnrecordedAndEmptiesTheHistory) {
    // The lambdas reach the controller through this, so after fresh() they load into the new one.
    // The processor's state has no title, hence the bare parameter block.
    const std::pair<const char*, std::function<void()>> loads[] = {
        {"setState", [this] { loadState(replacement); }},
        {"setComponentState",
         [this] {
             auto stream = streamOf(paramBlock(replacement));
             ASSERT_EQ(controller->setComponentState(stream.get()), kResultOk);
         }},
    };
    for (const auto& [name, load] : loads) {
        fresh();
        ASSERT_TRUE(gesture(tone, {0.9}));
        ASSERT_TRUE(controller->start(drive));
        ASSERT_TRUE(controller->edit(drive, 0.5));
        load();
        EXPECT_EQ(controller->historySize(), 0) << name;
        // End is called by an editor that does not know of the load. It has to fail, yet the host
        // must have seen an end for the begin it was given.
        EXPECT_FALSE(controller->end(drive)) << name;
        EXPECT_EQ(handler->calls().back(), (Record{Call::end, idOf(drive), 0.0})) << name;
        // Checked a second time because end itself could have added an entry to the history that
        // the load had just emptied.
        EXPECT_EQ(controller->historySize(), 0) << name;
        EXPECT_FALSE(controller->canApplyHistory(false)) << name;
    }
}

using EditHistory = EditorSideTest;

TEST_F(EditHistory, UndoAndRedoSendWholeGesturesAndMoveTheCursor) {
    ASSERT_TRUE(gesture(drive, {0.5}));
    handler->clearCalls();
    EXPECT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(handler->calls(), gestureCalls(drive, defaults[drive]));
    EXPECT_EQ(values()[drive], defaults[drive]);
    // Undo moves the cursor and keeps the entry, so the size stays 1 and the redo below has
    // something to apply.
    EXPECT_EQ(controller->historyCursor(), 0);
    EXPECT_EQ(controller->historySize(), 1);
    // With the cursor at 0 there is nothing left to undo. The query and the call must agree, so
    // both are checked.
    EXPECT_FALSE(controller->canApplyHistory(false));
    EXPECT_FALSE(controller->applyHistory(false));

    handler->clearCalls();
    EXPECT_TRUE(controller->canApplyHistory(true));
    EXPECT_TRUE(controller->applyHistory(true));
    // Redo sends a full gesture of its own, so the host can record it like any other edit.
    EXPECT_EQ(handler->calls(), gestureCalls(drive, 0.5));
    EXPECT_EQ(values()[drive], 0.5);
    EXPECT_EQ(controller->historyCursor(), 1);
    EXPECT_FALSE(controller->applyHistory(true));
}

TEST_F(EditHistory, Keeps128OfThe129LatestEdits) {
    // Each step ends at a new value, k / 200, so from 0.005 to 0.645; a repeated value would
    // record no entry and upset the count.
    for (int k = 1; k <= 129; ++k) ASSERT_TRUE(gesture(drive, {k / 200.0})) << k;
    EXPECT_EQ(controller->historySize(), 128);
    EXPECT_EQ(controller->historyCursor(), 128);
    for (int k = 1; k <= 128; ++k) ASSERT_TRUE(controller->applyHistory(false)) << "undo " << k;
    EXPECT_FALSE(controller->canApplyHistory(false));
    EXPECT_FALSE(controller->applyHistory(false)) << "the first edit was dropped";
    // The dropped entry was the one from the default to 0.005. Undoing the other 128 therefore
    // ends at 0.005 and cannot reach the default.
    EXPECT_EQ(values()[drive], 1 / 200.0);
    for (int k = 1; k <= 128; ++k) ASSERT_TRUE(controller->applyHistory(true)) << "redo " << k;
    EXPECT_EQ(values()[drive], 129 / 200.0);
    EXPECT_EQ(controller->historyCursor(), 128);
}

TEST_F(EditHistory, ANewEditAfterAnUndoDiscardsTheRedo) {
    ASSERT_TRUE(gesture(drive, {0.5}));
    ASSERT_TRUE(gesture(drive, {0.6}));
    ASSERT_TRUE(controller->applyHistory(false));
    // After the undo there are two entries with the cursor at 1. This edit removes the entry for
    // 0.6 and takes its place, so size and cursor are both 2 again; only the refused redo shows
    // that the old entry is gone.
    ASSERT_TRUE(gesture(tone, {0.9}));
    EXPECT_FALSE(controller->canApplyHistory(true));
    EXPECT_FALSE(controller->applyHistory(true));
    EXPECT_EQ(controller->historySize(), 2);
    EXPECT_EQ(controller->historyCursor(), 2);
}

TEST_F(EditHistory, IsRefusedWhileAGestureIsOpen) {
    ASSERT_TRUE(gesture(drive, {0.5}));
    ASSERT_TRUE(controller->start(tone));
    // The Drive entry could be undone otherwise: it is the open Tone gesture that blocks the whole
    // history, not just entries for Tone.
    EXPECT_FALSE(controller->canApplyHistory(false));
    EXPECT_FALSE(controller->applyHistory(false));
    EXPECT_EQ(values()[drive], 0.5);
}

struct AutomationCase {
    const char* name;
    std::function<void()> automate;
    bool undoable;
};

TEST_F(EditHistory, AnEditIsUndoneOnlyIfItsParameterWasNotChangedFromOutside) {
    // Comparing values is not enough: in the second row Drive is back at 0.5 and the undo is still
    // refused, so the controller must remember that the host moved it. A report of the value
    // already held is no move. In the last row the moves come from inside a call to the handler
    // and do not count as outside changes, and Drive ends at the 0.5 its entry expects.
    const AutomationCase cases[] = {
        {"Drive automated", [this] { host()->setParamNormalized(idOf(drive), 0.7); }, false},
        {"Drive moved away and back",
         [this] {
             host()->setParamNormalized(idOf(drive), 0.7);
             host()->setParamNormalized(idOf(drive), 0.5);
         },
         false},
        {"Drive reported at the value it already has",
         [this] { host()->setParamNormalized(idOf(drive), 0.5); }, true},
        {"Tone automated", [this] { host()->setParamNormalized(idOf(tone), 0.9); }, true},
        {"Drive moved and back from inside a handler call",
         [this] {
             handler->inside(Call::perform, idOf(tone), [this] {
                 host()->setParamNormalized(idOf(drive), 0.7);
                 host()->setParamNormalized(idOf(drive), 0.5);
             });
             ASSERT_TRUE(gesture(tone, {0.9}));
             ASSERT_TRUE(controller->applyHistory(false));  // the Tone edit; Drive's is next
         },
         true},
    };
    for (const AutomationCase& c : cases) {
        fresh();
        ASSERT_TRUE(gesture(drive, {0.5}));
        c.automate();
        // The snapshot is taken after the automation, because a refused undo must leave the host's
        // values alone and not return to those before them.
        const ParamSet before = values();
        const int cursor = controller->historyCursor();
        handler->clearCalls();
        // The query comes first and must give the same answer as the call, or an undo button could
        // be enabled for an undo that then fails.
        EXPECT_EQ(controller->canApplyHistory(false), c.undoable) << c.name;
        EXPECT_EQ(controller->applyHistory(false), c.undoable) << c.name;
        if (c.undoable) {
            EXPECT_EQ(values()[drive], defaults[drive]) << c.name;
        } else {
            EXPECT_TRUE(handler->calls().empty()) << c.name << ": a refused undo sends nothing";
            EXPECT_EQ(values(), before) << c.name;
            EXPECT_EQ(controller->historyCursor(), cursor) << c.name;
        }
    }
}

TEST_F(EditHistory, ARedoIsRefusedAfterItsParameterWasAutomated) {
    ASSERT_TRUE(gesture(drive, {0.5}));
    ASSERT_TRUE(controller->applyHistory(false));
    ASSERT_EQ(host()->setParamNormalized(idOf(drive), 0.3), kResultOk);
    // Drive is back at the value from which the redo would start, yet the move in between is
    // enough to refuse it. Undo and redo follow the same rule.
    ASSERT_EQ(host()->setParamNormalized(idOf(drive), defaults[drive]), kResultOk);
    EXPECT_FALSE(controller->canApplyHistory(true));
    EXPECT_FALSE(controller->applyHistory(true));
    EXPECT_EQ(values()[drive], defaults[drive]);
}

// Three values that single precision holds exactly. In the sequences below Drive comes first and
// Tone second, and Low Guard is not reached.
const ParamSet threeChanged = with({{drive, 0.5}, {tone, 0.75}, {lowGuard, 0.25}});

struct RollBackCase {
    const char* name;
    Call refused;  // for Tone, the second parameter of the entry
    std::vector<Record> calls;
};

// Undoing a three-parameter entry where the host refuses one call for the second parameter: Drive,
// already moved, is moved back by a full gesture; nothing is left half undone.
TEST_F(EditHistory, AnUndoThatFailsPartWayMovesEverythingBack) {
    const std::vector<Record> driveDone = gestureCalls(drive, defaults[drive]);
    const std::vector<Record> driveBack = gestureCalls(drive, 0.5);
    // What has to be undone depends on how far Tone got. A refused begin needs no end, a refused
    // perform left its value alone and needs only the end, and after a refused end Tone has
    // already moved and goes back to 0.75. The roll-back runs in reverse, Tone before Drive.
    const RollBackCase cases[] = {
        {"beginEdit refused", Call::begin, joined({driveDone, {{Call::begin, idOf(tone), 0.0}}, driveBack})},
        {"performEdit refused", Call::perform,
         joined({driveDone, gestureCalls(tone, defaults[tone]), driveBack})},
        {"endEdit refused", Call::end,
         joined({driveDone, gestureCalls(tone, defaults[tone]), gestureCalls(tone, 0.75), driveBack})},
    };
    for (const RollBackCase& c : cases) {
        fresh();
        // Applying a preset records all its changes as a single entry, so one undo has several
        // parameters to move.
        controller->applyPreset(threeChanged);
        ASSERT_EQ(controller->historySize(), 1);
        // Drops the calls that applying the preset made, so the expected sequence starts with the
        // undo.
        handler->clearCalls();
        handler->refuse(c.refused, idOf(tone));
        EXPECT_FALSE(controller->applyHistory(false)) << c.name;
        EXPECT_EQ(values(), threeChanged)
            << c.name << ": every parameter must be back where the undo found it";
        EXPECT_EQ(controller->historyCursor(), 1) << c.name;
        EXPECT_EQ(handler->calls(), c.calls) << c.name;

        // The roll-back wrote to Drive itself. If that counted as an outside change, the entry
        // would be lost although all values are back in place.
        handler->allow();
        EXPECT_TRUE(controller->applyHistory(false)) << c.name << ": the entry stays undoable";
        EXPECT_EQ(values(), defaults) << c.name;
    }
}

TEST_F(EditHistory, AnUndoInterruptedByAReplacedStateStopsAtOnceWithoutRollBack) {
    controller->applyPreset(threeChanged);
    handler->clearCalls();
    handler->inside(Call::perform, idOf(tone), [&] { loadState(replacement); });
    EXPECT_FALSE(controller->applyHistory(false));
    // The Tone gesture is closed even though its perform replaced the state, Low Guard is not
    // started, and no gesture brings Drive back to 0.5: the value the undo found belongs to the
    // state that was replaced.
    EXPECT_EQ(handler->calls(),
              joined({gestureCalls(drive, defaults[drive]), gestureCalls(tone, defaults[tone])}));
    EXPECT_EQ(values(), stored(replacement));
    // The load emptied the history, so the failed undo must not put its entry or cursor back.
    EXPECT_EQ(controller->historySize(), 0);
    EXPECT_FALSE(controller->applyHistory(false));
}

// The host moves Tone from inside the undo's call for Drive: Tone no longer holds the value the entry
// left there, so the undo stops before it and moves Drive back.
TEST_F(EditHistory, AParameterMovedByTheHostDuringTheUndoStopsItAndMovesBackTheRest) {
    controller->applyPreset(threeChanged);
    handler->clearCalls();
    handler->inside(Call::perform, idOf(drive), [this] { host()->setParamNormalized(idOf(tone), 0.875); });
    EXPECT_FALSE(controller->applyHistory(false));
    // There is no call for Tone at all, so its value is compared again just before its turn and
    // not only once when the undo begins.
    EXPECT_EQ(handler->calls(), joined({gestureCalls(drive, defaults[drive]), gestureCalls(drive, 0.5)}));
    // Drive and Low Guard hold the preset's values again, while Tone keeps what the host gave it.
    EXPECT_EQ(values(), with({{tone, 0.875}}, threeChanged));
    EXPECT_EQ(controller->historyCursor(), 1);
}

// The state is replaced while a roll-back is under way: the roll-back stops there, even for a
// parameter that the loaded state happens to leave at the value it would move back from.
TEST_F(EditHistory, ARollBackStopsWhenTheStateIsReplacedDuringIt) {
    // Loading this set leaves Drive at 0.25 and Tone at its default, exactly where the undo has
    // moved them. A check of values alone would see nothing unusual and go on with the roll-back.
    const ParamSet base = with({{drive, 0.25}});
    loadState(base);
    controller->applyPreset(with({{drive, 0.5}, {tone, 0.75}, {lowGuard, 0.25}}, base));
    handler->clearCalls();
    handler->refuse(Call::end, idOf(tone));
    // The first (refused) endEdit of Tone starts the roll-back, which opens Tone again first.
    handler->inside(Call::end, idOf(tone), [this, base] {
        // This hook is set only once the first end of Tone is reached. Set up front it would fire
        // on the undo's own begin of Tone and test an interrupted undo, not an interrupted
        // roll-back.
        handler->inside(Call::begin, idOf(tone), [this, base] { loadState(base); });
    });
    EXPECT_FALSE(controller->applyHistory(false));
    // Drive goes to 0.25, Tone goes to its default and has its end refused. The roll-back then
    // opens Tone, the state is loaded inside that begin, and only the matching end follows: no
    // perform for Tone and no gesture for Drive.
    EXPECT_EQ(handler->calls(), joined({gestureCalls(drive, 0.25),
                                        gestureCalls(tone, defaults[tone]),
                                        {{Call::begin, idOf(tone), 0.0}, {Call::end, idOf(tone), 0.0}}}));
    EXPECT_EQ(values(), stored(base)) << "nothing may be moved over the loaded state";
}

TEST_F(EditHistory, IsRefusedFromInsideAHostCall) {
    ASSERT_TRUE(gesture(drive, {0.5}));
    // Both start as true, so they can be false afterwards only if the hook really ran and both
    // calls were refused.
    bool undone = true, possible = true;
    handler->inside(Call::perform, idOf(tone), [&] {
        possible = controller->canApplyHistory(false);
        undone = controller->applyHistory(false);
    });
    ASSERT_TRUE(gesture(tone, {0.9}));
    EXPECT_FALSE(possible);
    EXPECT_FALSE(undone);
    // The refused attempt must not harm the gesture it came from: Tone is recorded as the second
    // entry after Drive.
    EXPECT_EQ(controller->historyCursor(), 2);
}

}  // namespace
}  // namespace saturate::test
