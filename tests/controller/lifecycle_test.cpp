// The controller as an object the host holds: its interfaces, the references it takes on host
// objects (context, peer, component handler) and gives back, the editor view, and terminate.
#include "tests/controller/controller_fixture.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::ComponentHandler;
using testhost::HostApplication;
using testhost::MessageSink;

using ControllerObject = HostSideTest;

// Checks the controller as a reference-counted object: the interfaces it hands out, and how it
// takes, swaps and gives back the host context, the peer and the component handler. The test holds
// one reference to each double, so a countOf of 2 means the controller holds another and 1 means
// it has let go. The last two groups start with a handler attached; there a gesture runs start,
// edit, end and reaches the handler as begin, perform and end calls. Replacing the handler or
// terminating must close an open gesture before the old handler is released.
TEST_F(ControllerObject, AnswersItsFourInterfacesAndClearsTheOutPointerForOthers) {
    for (const Uid* iid :
         {&FUnknown::iid, &IPluginBase::iid, &IEditController::iid, &IConnectionPoint::iid}) {
        void* out = nullptr;
        EXPECT_EQ(controller->queryInterface(iid->data(), &out), kResultOk);
        ASSERT_NE(out, nullptr);
        // A successful query hands the caller a reference of its own. Without this release the
        // controller would outlive the test.
        static_cast<FUnknown*>(out)->release();
    }
    for (const Uid* iid :
         {&IComponent::iid, &IAudioProcessor::iid, &IComponentHandler::iid, &IPlugView::iid}) {
        // The pointer starts out non-null, here its own address, so the null check below can pass
        // only if the refused query really wrote to it.
        void* out = &out;
        EXPECT_EQ(controller->queryInterface(iid->data(), &out), kNoInterface);
        EXPECT_EQ(out, nullptr);
    }
}

// The name must match exactly: another case, a trailing blank, an empty string and a null name
// each give no view and must not crash.
TEST_F(ControllerObject, GivesNoViewForAnyOtherNameThanLowerCaseEditor) {
    for (const char* name : {"Editor", "EDITOR", "editor ", "", "view"})
        EXPECT_EQ(controller->createView(name), nullptr) << name;
    EXPECT_EQ(controller->createView(nullptr), nullptr);
}

TEST_F(ControllerObject, InitializeHoldsOneHostReferenceAndTerminateDropsIt) {
    auto host = HostApplication::create();
    EXPECT_EQ(controller->initialize(host.get()), kResultOk);
    EXPECT_EQ(countOf(host.get()), 2u);
    EXPECT_EQ(controller->initialize(host.get()), kResultOk);
    EXPECT_EQ(countOf(host.get()), 2u) << "a second initialize must give up the first reference";
    // This object is a valid FUnknown but no host. Initialize still succeeds, yet the earlier host
    // has to go, because the latest context replaces the former one even when it offers nothing
    // usable.
    auto notAHost = testhost::MemoryStream::create();
    EXPECT_EQ(controller->initialize(notAHost.get()), kResultOk)
        << "a context without the host interface is fine";
    EXPECT_EQ(countOf(host.get()), 1u) << "and replaces the host held before";
    // The host is taken again so that terminate has a reference to drop; after the step above the
    // count would be 1 anyway.
    EXPECT_EQ(controller->initialize(host.get()), kResultOk);
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(countOf(host.get()), 1u);
}

TEST_F(ControllerObject, ConnectHoldsOnePeerUntilDisconnectOrTerminate) {
    const auto own = query<IConnectionPoint>(controller.get());
    ASSERT_TRUE(own);
    auto peer = MessageSink::create();
    auto stranger = MessageSink::create();

    // A refused connect must leave the slot free, which the next connect shows by succeeding.
    EXPECT_EQ(own->connect(nullptr), kResultFalse);
    ASSERT_EQ(own->connect(peer.get()), kResultOk);
    EXPECT_EQ(countOf(peer.get()), 2u);
    EXPECT_EQ(own->connect(stranger.get()), kResultFalse) << "already connected";
    EXPECT_EQ(countOf(stranger.get()), 1u);

    // Neither a null nor an unrelated object may break the existing link, so the peer's count has
    // to stay at 2.
    EXPECT_EQ(own->disconnect(nullptr), kResultFalse);
    EXPECT_EQ(own->disconnect(stranger.get()), kResultFalse) << "not the peer";
    EXPECT_EQ(countOf(peer.get()), 2u);
    EXPECT_EQ(own->disconnect(peer.get()), kResultOk);
    EXPECT_EQ(countOf(peer.get()), 1u);
    EXPECT_EQ(own->disconnect(peer.get()), kResultFalse);

    ASSERT_EQ(own->connect(peer.get()), kResultOk);
    ASSERT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(countOf(peer.get()), 1u) << "terminate drops the peer";
    // Terminate frees the slot for a new peer. The disconnect that follows gives the stranger's
    // reference back.
    EXPECT_EQ(own->connect(stranger.get()), kResultOk);
    EXPECT_EQ(own->disconnect(stranger.get()), kResultOk);
}

TEST_F(ControllerObject, TheLastReleaseDropsHandlerPeerAndHost) {
    auto host = HostApplication::create();
    auto peer = MessageSink::create();
    auto handler = ComponentHandler::create();
    ASSERT_EQ(controller->initialize(host.get()), kResultOk);
    // The queried interface is a temporary that gives up its controller reference at the end of
    // this statement. Keeping it in a variable would stop the reset below from being the last
    // release.
    ASSERT_EQ(query<IConnectionPoint>(controller.get())->connect(peer.get()), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    // There is no terminate before this, so destruction alone has to return the three references.
    controller.reset();
    EXPECT_EQ(countOf(host.get()), 1u);
    EXPECT_EQ(countOf(peer.get()), 1u);
    EXPECT_EQ(countOf(handler.get()), 1u);
}

using ControllerHandler = EditorSideTest;

TEST_F(ControllerHandler, ChangingTheHandlerFromInsideAHostCallIsRefused) {
    auto second = ComponentHandler::create();
    // The results start as kResultOk, the opposite of what is expected, so a callback that never
    // ran fails the test as well.
    tresult duringBegin = kResultOk, duringPerform = kResultOk, duringEnd = kResultOk;
    handler->inside(Call::begin, idOf(drive),
                    [&] { duringBegin = controller->setComponentHandler(second.get()); });
    handler->inside(Call::perform, idOf(drive),
                    [&] { duringPerform = controller->setComponentHandler(nullptr); });
    handler->inside(Call::end, idOf(drive),
                    [&] { duringEnd = controller->setComponentHandler(second.get()); });
    EXPECT_TRUE(gesture(drive, {0.5}));
    EXPECT_EQ(duringBegin, kResultFalse);
    EXPECT_EQ(duringPerform, kResultFalse);
    EXPECT_EQ(duringEnd, kResultFalse);

    EXPECT_EQ(countOf(second.get()), 1u) << "the refused handler must not be held";
    // No callback is registered for tone, so this is an ordinary gesture. It shows that the
    // original handler is still in place: its begin count becomes 2, one for drive and one for
    // tone.
    EXPECT_TRUE(gesture(tone, {0.75}));
    EXPECT_TRUE(second->calls().empty());
    EXPECT_EQ(handler->count(Call::begin), 2);
}

TEST_F(ControllerHandler, TheHandlerAlreadyHeldChangesNothingAndLeavesTheGestureOpen) {
    ASSERT_TRUE(controller->start(drive));
    // Treating this as a change would close the gesture, and the edit and end below would then
    // fail. The count of 2 shows that no second reference is taken either.
    EXPECT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
    EXPECT_EQ(handler->count(Call::end), 0);
    EXPECT_EQ(countOf(handler.get()), 2u);
    EXPECT_TRUE(controller->edit(drive, 0.5));
    EXPECT_TRUE(controller->end(drive));
    EXPECT_EQ(controller->historySize(), 1);
}

TEST_F(ControllerHandler, ANewHandlerEndsTheOpenGestureThroughTheOldOne) {
    auto second = ComponentHandler::create();
    ASSERT_TRUE(controller->start(drive));
    ASSERT_TRUE(controller->edit(drive, 0.5));
    ASSERT_EQ(controller->setComponentHandler(second.get()), kResultOk);

    // The end call must reach the handler that saw the begin, otherwise the host would be left
    // with a parameter it believes is still being edited.
    EXPECT_EQ(handler->calls().back(), (Record{Call::end, idOf(drive), 0.0}));
    EXPECT_EQ(controller->historySize(), 1) << "the gesture closed cleanly and counts as an edit";
    EXPECT_FALSE(controller->end(drive)) << "the gesture is closed";
    EXPECT_EQ(countOf(handler.get()), 1u) << "the old handler is released";
    EXPECT_EQ(countOf(second.get()), 2u) << "the new handler is held";

    EXPECT_TRUE(gesture(tone, {0.75}));
    EXPECT_EQ(second->count(Call::begin), 1);
    // Still the one begin from drive; the tone gesture went to the new handler alone.
    EXPECT_EQ(handler->count(Call::begin), 1);
}

TEST_F(ControllerHandler, ANullHandlerIsReleasedAndLaterGesturesReachNoOne) {
    ASSERT_EQ(controller->setComponentHandler(nullptr), kResultOk);
    EXPECT_EQ(countOf(handler.get()), 1u);
    // Without a handler the gesture still works inside the controller: the value changes and the
    // history gains an entry.
    EXPECT_TRUE(gesture(drive, {0.5}));
    EXPECT_TRUE(handler->calls().empty());
    EXPECT_EQ(values()[drive], 0.5);
    EXPECT_EQ(controller->historySize(), 1);
}

TEST_F(ControllerHandler, TheLastReleaseDropsTheHandlerWithoutEndingTheGesture) {
    ASSERT_TRUE(controller->start(drive));
    controller.reset();
    // The handler can still be read here because the fixture keeps its own reference to it.
    EXPECT_EQ(handler->count(Call::end), 0);
    EXPECT_EQ(countOf(handler.get()), 1u);
}

using ControllerTerminate = EditorSideTest;

TEST_F(ControllerTerminate, EndsTheOpenGestureReleasesTheHandlerAndEmptiesTheHistory) {
    // One finished gesture puts an entry in the history, and the open one on tone gives terminate
    // something to close. Both are needed to show that the two are cleared.
    ASSERT_TRUE(gesture(drive, {0.5}));
    ASSERT_TRUE(controller->start(tone));
    ASSERT_TRUE(controller->edit(tone, 0.75));
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(handler->calls().back(), (Record{Call::end, idOf(tone), 0.0}));
    EXPECT_EQ(countOf(handler.get()), 1u);
    EXPECT_EQ(controller->historySize(), 0);
    EXPECT_EQ(controller->historyCursor(), 0);
    EXPECT_FALSE(controller->canApplyHistory(false));
}

TEST_F(ControllerTerminate, DropsPeerAndHostSoPollingSendsNothing) {
    auto host = HostApplication::create();
    auto peer = MessageSink::create();
    ASSERT_EQ(controller->initialize(host.get()), kResultOk);
    ASSERT_EQ(controller->connect(peer.get()), kResultOk);
    // This poll proves that host and peer are wired up, so the silence after terminate means
    // something.
    controller->pollMeter();
    ASSERT_EQ(peer->received().size(), 1u);
    ASSERT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(countOf(host.get()), 1u);
    EXPECT_EQ(countOf(peer.get()), 1u);
    const int created = host->messagesCreated();
    // The count of created messages must not move either: the poll has to stop before it asks the
    // host for a message, not merely fail to send it.
    controller->pollMeter();
    EXPECT_EQ(host->messagesCreated(), created);
    EXPECT_EQ(peer->received().size(), 1u);
}

TEST_F(ControllerTerminate, FromInsideAHostCallKeepsTheHandlerAndStopsTheEdit) {
    // Terminate runs while the controller is still inside its perform call to the handler.
    // Releasing the handler there could destroy the object whose method is on the stack.
    handler->inside(Call::perform, idOf(drive), [&] { EXPECT_EQ(controller->terminate(), kResultOk); });
    ASSERT_TRUE(controller->start(drive));
    EXPECT_FALSE(controller->edit(drive, 0.5)) << "the state was replaced under the edit";
    EXPECT_EQ(values()[drive], defaults[drive]);
    EXPECT_EQ(countOf(handler.get()), 2u) << "a handler in use is not released from inside its own call";
    // The gesture is already gone for the controller, yet the handler's last record is an end for
    // drive, so its begin does not stay unmatched.
    EXPECT_FALSE(controller->end(drive));
    EXPECT_EQ(handler->calls().back(), (Record{Call::end, idOf(drive), 0.0}));
    EXPECT_EQ(controller->historySize(), 0);
}

}  // namespace
}  // namespace saturate::test
