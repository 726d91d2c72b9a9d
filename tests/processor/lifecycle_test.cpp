// References the processor holds on host objects: the host application from initialize, the peer
// from connect; each dropped by terminate, disconnect or the last release, never taken twice.
#include <gtest/gtest.h>

#include "tests/host/host_application.h"
#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::HostApplication;

// The count of an object of ours, seen through an addRef and release pair.
uint32 countOf(FUnknown* object) {
    object->addRef();
    return object->release();
}

using ProcessorLifecycle = ProcessorTest;

TEST_F(ProcessorLifecycle, InitializeHoldsOneHostReferenceAndTerminateDropsIt) {
    auto host = HostApplication::create();
    EXPECT_EQ(component->initialize(host.get()), kResultOk);
    EXPECT_EQ(countOf(host.get()), 2u);
    EXPECT_EQ(component->initialize(host.get()), kResultOk);
    EXPECT_EQ(countOf(host.get()), 2u) << "a second initialize must give up the first reference";
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(countOf(host.get()), 1u);
}

TEST_F(ProcessorLifecycle, TheLastReleaseDropsTheHostReference) {
    auto host = HostApplication::create();
    ASSERT_EQ(component->initialize(host.get()), kResultOk);
    processor.reset();
    component.reset();
    EXPECT_EQ(countOf(host.get()), 1u);
}

TEST_F(ProcessorLifecycle, AContextWithoutTheHostInterfaceOrNoneIsAccepted) {
    auto stream = testhost::MemoryStream::create();
    EXPECT_EQ(component->initialize(stream.get()), kResultOk);
    EXPECT_EQ(countOf(stream.get()), 1u);
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

// Another processor serves as the peer: any connection point will do.
TEST_F(ProcessorLifecycle, ConnectHoldsThePeerUntilDisconnect) {
    const auto other = module->create<IConnectionPoint>(*module->classId(0));
    ASSERT_TRUE(other);
    const auto own = query<IConnectionPoint>(component.get());
    ASSERT_TRUE(own);
    const uint32 alone = countOf(other.get());

    EXPECT_EQ(own->connect(nullptr), kResultFalse);
    ASSERT_EQ(own->connect(other.get()), kResultOk);
    EXPECT_EQ(countOf(other.get()), alone + 1);
    EXPECT_EQ(own->connect(other.get()), kResultFalse) << "already connected";
    EXPECT_EQ(countOf(other.get()), alone + 1);

    EXPECT_EQ(own->disconnect(nullptr), kResultFalse);
    EXPECT_EQ(own->disconnect(own.get()), kResultFalse) << "not the peer";
    EXPECT_EQ(own->disconnect(other.get()), kResultOk);
    EXPECT_EQ(countOf(other.get()), alone);
    EXPECT_EQ(own->disconnect(other.get()), kResultFalse);

    ASSERT_EQ(own->connect(other.get()), kResultOk);
    ASSERT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(countOf(other.get()), alone) << "terminate drops the peer";

    ASSERT_EQ(own->connect(other.get()), kResultOk);
}

TEST_F(ProcessorLifecycle, TheLastReleaseDropsThePeer) {
    const auto other = module->create<IConnectionPoint>(*module->classId(0));
    ASSERT_TRUE(other);
    const uint32 alone = countOf(other.get());
    {
        const auto own = query<IConnectionPoint>(component.get());
        ASSERT_EQ(own->connect(other.get()), kResultOk);
    }
    processor.reset();
    component.reset();
    EXPECT_EQ(countOf(other.get()), alone);
}

}  // namespace
}  // namespace saturate::test
