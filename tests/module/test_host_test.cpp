// The test host's own objects behave as the tests built on them assume: a wrong stream or queue
// here would make every plug-in test above it meaningless.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/host/host_application.h"
#include "tests/host/memory_stream.h"
#include "tests/host/param_changes.h"
#include "tests/host/process_data.h"

namespace saturate::test {
namespace {

using namespace vst;
using namespace testhost;
using Bytes = std::vector<std::uint8_t>;

// One cursor serves reads and writes. The two-byte read leaves it at 2, so the five-byte write
// covers indexes 2 to 6, overwrites the last three bytes and grows the stream from 5 to 7.
TEST(TestHostStream, ReadWriteSeekAndTellShareOnePosition) {
    auto stream = MemoryStream::create(Bytes{1, 2, 3, 4, 5});
    std::uint8_t buffer[8]{};
    int32 moved = -1;
    ASSERT_EQ(stream->read(buffer, 2, &moved), kResultOk);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(buffer[1], 2);
    std::uint8_t more[] = {9, 9, 9, 9, 9};
    ASSERT_EQ(stream->write(more, 5, &moved), kResultOk);
    EXPECT_EQ(stream->bytes(), (Bytes{1, 2, 9, 9, 9, 9, 9}));
    int64 at = -1;
    ASSERT_EQ(stream->tell(&at), kResultOk);
    EXPECT_EQ(at, 7);
    // Mode 1 counts from the current position: 7 - 3 = 4, which leaves three bytes for the read of
    // eight.
    ASSERT_EQ(stream->seek(-3, 1, &at), kResultOk);
    EXPECT_EQ(at, 4);
    ASSERT_EQ(stream->read(buffer, 8, &moved), kResultOk);
    EXPECT_EQ(moved, 3) << "a read at the end delivers what is left";
    // Reading at the end still succeeds, with a count of 0, so a caller has to look at the count
    // rather than the result to notice the end.
    ASSERT_EQ(stream->read(buffer, 8, &moved), kResultOk);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(stream->seek(-1, 0, nullptr), kInvalidArgument);
    // Mode 2 counts from the end, and going past it is allowed: 7 + 2 = 9. The stream grows only
    // on the write, which puts zeros at indexes 7 and 8.
    ASSERT_EQ(stream->seek(2, 2, &at), kResultOk);
    ASSERT_EQ(stream->write(more, 1, nullptr), kResultOk);
    EXPECT_EQ(stream->bytes(), (Bytes{1, 2, 9, 9, 9, 9, 9, 0, 0, 9})) << "a gap is filled with zeros";
}

// The faults build on one position, so their order matters: the refused read leaves it at 0, the
// capped read moves it to 3 and the capped write to 6.
TEST(TestHostStream, FaultsAreInjectedAsAsked) {
    auto stream = MemoryStream::create(Bytes(10, 7));
    std::uint8_t buffer[10]{};
    int32 moved = -1;
    stream->refuseReads();
    EXPECT_EQ(stream->read(buffer, 4, &moved), kResultFalse);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(stream->position(), 0);
    stream->refuseReads(false);
    stream->limitChunk(3);
    // A chunk limit shortens a transfer but still reports success, which exercises callers that
    // assume a full read.
    EXPECT_EQ(stream->read(buffer, 10, &moved), kResultOk);
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(stream->write(buffer, 10, &moved), kResultOk);
    EXPECT_EQ(moved, 3);
    stream->limitChunk(0);
    // The size limit bounds where a write may end and does not truncate: from position 6 only two
    // of four bytes fit below 8, the call reports failure with that partial count, and the
    // existing ten bytes stay.
    stream->limitSize(8);
    EXPECT_EQ(stream->write(buffer, 4, &moved), kResultFalse);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(stream->bytes().size(), 10u);
    stream->refuseWrites();
    EXPECT_EQ(stream->write(buffer, 1, &moved), kResultFalse);
    // Refused calls are counted too: one refused and one capped read, then a capped, a
    // size-limited and a refused write.
    EXPECT_EQ(stream->readCalls(), 2);
    EXPECT_EQ(stream->writeCalls(), 3);
}

// The handle from create holds the one reference, so a manual addRef gives 2 and has to be paired
// with the release.
TEST(TestHostStream, IsCountedAndAnswersItsInterfaces) {
    auto stream = MemoryStream::create();
    EXPECT_EQ(stream->addRef(), 2u);
    EXPECT_EQ(stream->release(), 1u);
    EXPECT_TRUE(query<IBStream>(stream.get()));
    EXPECT_FALSE(query<IMessage>(stream.get()));
}

TEST(TestHostParameterChanges, BuildsQueuesWithPointsNullSlotsAndFailingPoints) {
    auto changes = ParameterChanges::create();
    // A failing point still counts towards getPointCount; only reading it fails.
    changes->add(7).point(0, 0.5).point(20, 1.0).failPoint(1);
    changes->addNull();
    ASSERT_EQ(changes->getParameterCount(), 2);
    // The null slot at index 1 and the out-of-range index 2 both give nullptr; only the count of 2
    // tells them apart.
    EXPECT_EQ(changes->getParameterData(1), nullptr);
    EXPECT_EQ(changes->getParameterData(2), nullptr);
    IParamValueQueue* queue = changes->getParameterData(0);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getParameterId(), 7u);
    EXPECT_EQ(queue->getPointCount(), 2);
    int32 offset = -1;
    double value = -1.0;
    EXPECT_EQ(queue->getPoint(0, offset, value), kResultOk);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(queue->getPoint(1, offset, value), kResultFalse);
    EXPECT_EQ(queue->getPoint(2, offset, value), kResultFalse);
    EXPECT_EQ(value, 0.5) << "a failed read leaves the outputs alone";

    int32 index = -1;
    // Asking for an id that already has a queue returns that queue. The new id 9 lands at index 2
    // because the null slot keeps index 1.
    EXPECT_EQ(changes->addParameterData(7, index), queue);
    EXPECT_EQ(index, 0);
    IParamValueQueue* added = changes->addParameterData(9, index);
    EXPECT_EQ(index, 2);
    ASSERT_NE(added, nullptr);
    // The variable is reused here for the index of the new point within its queue, no longer that
    // of the queue.
    EXPECT_EQ(added->addPoint(5, 0.25, index), kResultOk);
    EXPECT_EQ(index, 0);
}

TEST(TestHostMessages, CarryTheirIdAndAttributesInInsertionOrder) {
    auto host = HostApplication::create();
    TChar name[128]{};
    EXPECT_EQ(host->getName(name), kResultOk);
    EXPECT_NE(name[0], 0);

    void* out = nullptr;
    ASSERT_EQ(host->createInstance(IMessage::iid.data(), IMessage::iid.data(), &out), kResultOk);
    // The object comes back as a void pointer, so this cast is valid only for the interface
    // requested in the call above.
    auto message = IPtr<IMessage>::adopt(static_cast<IMessage*>(out));
    EXPECT_EQ(host->messagesCreated(), 1);
    EXPECT_EQ(message->getMessageID(), nullptr);
    message->setMessageID("id.1");
    EXPECT_STREQ(message->getMessageID(), "id.1");

    IAttributeList* list = message->getAttributes();
    ASSERT_NE(list, nullptr);
    const std::uint8_t blob[] = {1, 2, 3};
    EXPECT_EQ(list->setInt("b", 5), kResultOk);
    EXPECT_EQ(list->setBinary("a", blob, 3), kResultOk);
    EXPECT_EQ(list->setFloat("c", 0.5), kResultOk);
    EXPECT_EQ(list->setString("d", u"text"), kResultOk);
    // Setting an existing key replaces its value but keeps its place, so "b" stays first in the
    // key order and reads back as 6.
    EXPECT_EQ(list->setInt("b", 6), kResultOk);
    EXPECT_EQ(static_cast<Message*>(message.get())->attributeList().keys(),
              (std::vector<std::string>{"b", "a", "c", "d"}));

    int64 i = 0;
    double f = 0.0;
    EXPECT_EQ(list->getInt("b", i), kResultOk);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(list->getFloat("c", f), kResultOk);
    EXPECT_EQ(list->getInt("c", i), kResultFalse) << "another kind of value";
    EXPECT_EQ(list->getInt("missing", i), kResultFalse);
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(list->getBinary("a", data, size), kResultOk);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, blob, 3), 0);
    TChar text[3]{};
    // The size is given in bytes, not characters: three two-byte units make 6, room for two
    // characters and the terminator, so "text" is cut to "te" and the call still succeeds.
    EXPECT_EQ(list->getString("d", text, sizeof text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"te");
}

TEST(TestHostMessages, CreationCanBeMadeToFail) {
    auto host = HostApplication::create();
    host->failCreation();
    int marker = 0;
    // Starting from a non-null pointer makes the check below prove that a failed creation clears
    // the output.
    void* out = &marker;
    EXPECT_NE(host->createInstance(IMessage::iid.data(), IMessage::iid.data(), &out), kResultOk);
    EXPECT_EQ(out, nullptr);
    // The injected failure has to be lifted first, so that the next refusal comes from the
    // unsupported interface id.
    host->failCreation(false);
    EXPECT_EQ(host->createInstance(IBStream::iid.data(), IBStream::iid.data(), &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
}

// The channel counts differ for input and output, so a mix-up between the two would show. The
// sample values are exact in both float and double, which allows comparing them for equality.
TEST(TestHostProcessBlock, WiresTheRecordToItsOwnBuffers) {
    ProcessBlock block({kSample32, 1, 2, 16});
    ProcessData& data = *block.data();
    EXPECT_EQ(data.symbolicSampleSize, kSample32);
    EXPECT_EQ(data.numSamples, 16);
    ASSERT_EQ(data.numInputs, 1);
    ASSERT_EQ(data.numOutputs, 1);
    EXPECT_EQ(data.inputs[0].numChannels, 1);
    EXPECT_EQ(data.outputs[0].numChannels, 2);
    block.setInput(0, 3, 0.25);
    EXPECT_EQ(data.inputs[0].channelBuffers32[0][3], 0.25f);
    data.outputs[0].channelBuffers32[1][5] = 0.5f;
    EXPECT_EQ(block.output(1, 5), 0.5);
    EXPECT_EQ(data.inputParameterChanges, nullptr);
    // The change list is attached to the record by this first use; until then, and again after
    // detaching, the plug-in would see a null pointer.
    block.changes().add(1).point(0, 1.0);
    EXPECT_EQ(data.inputParameterChanges->getParameterCount(), 1);
    block.detachChanges();
    EXPECT_EQ(data.inputParameterChanges, nullptr);

    // Zero input channels means no input bus at all, with a null bus array, rather than one bus
    // without channels.
    ProcessBlock none({kSample64, 0, 1, 8});
    EXPECT_EQ(none.data()->numInputs, 0);
    EXPECT_EQ(none.data()->inputs, nullptr);
}

}  // namespace
}  // namespace saturate::test
