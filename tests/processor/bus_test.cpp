// Buses and speaker arrangements: one audio input and one audio output, each mono or stereo, and
// refusals that keep what was accepted before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr SpeakerArrangement surround51 = 0x3F;
// A single speaker, yet not the same value as kMono: a processor that only counted channels would
// wrongly accept it.
constexpr SpeakerArrangement leftOnly = 0x1;

// Stops at the first zero or after 128 characters, so a name without a terminator is not read past
// its array.
std::u16string nameOf(const BusInfo& info) {
    std::u16string name;
    for (int i = 0; i < 128 && info.name[i]; ++i) name.push_back(info.name[i]);
    return name;
}

using ProcessorBuses = ProcessorTest;

// Both variables start at 0, which is no accepted arrangement, so a call that reports success
// without writing fails the comparison.
TEST_F(ProcessorBuses, FreshProcessorIsStereoInAndOut) {
    SpeakerArrangement in = 0, out = 0;
    ASSERT_EQ(processor->getBusArrangement(kInput, 0, &in), kResultOk);
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, &out), kResultOk);
    EXPECT_EQ(in, kStereo);
    EXPECT_EQ(out, kStereo);
}

// One accepted pair. The label becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Accepted {
    const char* label;
    SpeakerArrangement in, out;
};

class ProcessorArrangementAccepted : public ProcessorTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(ProcessorArrangementAccepted, IsStoredAndShownInTheBusInfo) {
    const Accepted& c = GetParam();
    // Start from the opposite of the case, so that storing is seen.
    SpeakerArrangement otherIn = c.in == kStereo ? kMono : kStereo,
                       otherOut = c.out == kStereo ? kMono : kStereo;
    // Without this step the StereoToStereo case would pass on a new processor that stores nothing,
    // since stereo is the default. StereoToMono, for example, starts from mono in and stereo out.
    ASSERT_EQ(processor->setBusArrangements(&otherIn, 1, &otherOut, 1), kResultOk);
    SpeakerArrangement in = c.in, out = c.out;
    ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultOk);

    SpeakerArrangement gotIn = 0, gotOut = 0;
    ASSERT_EQ(processor->getBusArrangement(kInput, 0, &gotIn), kResultOk);
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, &gotOut), kResultOk);
    EXPECT_EQ(gotIn, c.in);
    EXPECT_EQ(gotOut, c.out);

    // The channel count has to follow the stored arrangement, so the component and processor
    // interfaces must share one state: MonoToStereo gives 1 for the input and 2 for the output.
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, &info), kResultOk);
    EXPECT_EQ(info.channelCount, c.in == kStereo ? 2 : 1);
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, &info), kResultOk);
    EXPECT_EQ(info.channelCount, c.out == kStereo ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Combinations, ProcessorArrangementAccepted,
                         ::testing::Values(Accepted{"StereoToStereo", kStereo, kStereo},
                                           Accepted{"MonoToMono", kMono, kMono},
                                           Accepted{"MonoToStereo", kMono, kStereo},
                                           Accepted{"StereoToMono", kStereo, kMono}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// The counts are kept apart from the arrays so that a case can pass 0 or -1 beside a filled array.
// A count never exceeds its array's length, so a processor that reads all the announced entries
// stays within the vector.
struct Refused {
    const char* label;
    std::vector<SpeakerArrangement> in, out;  // the arrays handed over
    int32 numIns, numOuts;
    bool nullIn, nullOut;
};

class ProcessorArrangementRefused : public ProcessorTest, public ::testing::WithParamInterface<Refused> {};

// The earlier input is mono because a new processor has stereo: falling back to the default would
// be noticed as well as storing the new value. SurroundOutput brings a valid stereo input, so
// storing the input before the output has been checked would also fail here.
TEST_P(ProcessorArrangementRefused, IsResultFalseAndKeepsThePreviousArrangements) {
    const Refused& c = GetParam();
    SpeakerArrangement previousIn = kMono, previousOut = kStereo;
    ASSERT_EQ(processor->setBusArrangements(&previousIn, 1, &previousOut, 1), kResultOk);

    std::vector<SpeakerArrangement> in = c.in, out = c.out;
    // Null pointers and a negative count are answered with kResultFalse too, unlike the bus
    // queries below, which give kInvalidArgument.
    EXPECT_EQ(processor->setBusArrangements(c.nullIn ? nullptr : in.data(), c.numIns,
                                            c.nullOut ? nullptr : out.data(), c.numOuts),
              kResultFalse);

    SpeakerArrangement gotIn = 0, gotOut = 0;
    ASSERT_EQ(processor->getBusArrangement(kInput, 0, &gotIn), kResultOk);
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, &gotOut), kResultOk);
    EXPECT_EQ(gotIn, kMono);
    EXPECT_EQ(gotOut, kStereo);
}

// MonoPlusStereoBits contains every bit of both accepted values, so the processor has to compare
// whole arrangements instead of testing for bits. The other cases each spoil one side only,
// leaving the opposite side valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorArrangementRefused,
    ::testing::Values(Refused{"SurroundInput", {surround51}, {kStereo}, 1, 1, false, false},
                      Refused{"SurroundOutput", {kStereo}, {surround51}, 1, 1, false, false},
                      Refused{"EmptyInput", {0}, {kStereo}, 1, 1, false, false},
                      Refused{"LeftOnlyOutput", {kStereo}, {leftOnly}, 1, 1, false, false},
                      Refused{"MonoPlusStereoBits", {kStereo | kMono}, {kStereo}, 1, 1, false, false},
                      Refused{"NoInputBus", {kStereo}, {kStereo}, 0, 1, false, false},
                      Refused{"TwoInputBuses", {kStereo, kStereo}, {kStereo}, 2, 1, false, false},
                      Refused{"NoOutputBus", {kStereo}, {kStereo}, 1, 0, false, false},
                      Refused{"TwoOutputBuses", {kStereo}, {kStereo, kStereo}, 1, 2, false, false},
                      Refused{"NegativeCount", {kStereo}, {kStereo}, -1, 1, false, false},
                      Refused{"NullInputs", {kStereo}, {kStereo}, 1, 1, true, false},
                      Refused{"NullOutputs", {kStereo}, {kStereo}, 1, 1, false, true}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

struct BusCount {
    const char* label;
    MediaType type;
    BusDirection dir;
    int32 count;
};

class ProcessorBusCount : public ProcessorTest, public ::testing::WithParamInterface<BusCount> {};

// An unknown type or direction is not an error here: the call returns a number of buses, so the
// answer is 0.
TEST_P(ProcessorBusCount, OneAudioBusEachWayAndNothingElse) {
    EXPECT_EQ(component->getBusCount(GetParam().type, GetParam().dir), GetParam().count);
}

// The bare 1 is the event media type; 2 and -1 lie just outside the valid types or directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorBusCount,
    ::testing::Values(BusCount{"AudioInput", kAudio, kInput, 1}, BusCount{"AudioOutput", kAudio, kOutput, 1},
                      BusCount{"EventInput", 1, kInput, 0}, BusCount{"EventOutput", 1, kOutput, 0},
                      BusCount{"UnknownType", 2, kInput, 0}, BusCount{"DirectionTwo", kAudio, 2, 0},
                      BusCount{"NegativeDirection", kAudio, -1, 0}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(ProcessorBuses, BusInfoIsAClearedRecordWithNameTypeAndFlags) {
    struct Want {
        BusDirection dir;
        std::u16string name;
    };
    for (const Want& want : {Want{kInput, u"Input"}, Want{kOutput, u"Output"}}) {
        BusInfo info;
        // Fills the record with a pattern first, so that a field the component forgets to write is
        // seen instead of passing as zero by luck.
        std::memset(&info, 0xA5, sizeof info);
        ASSERT_EQ(component->getBusInfo(kAudio, want.dir, 0, &info), kResultOk);
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, want.dir);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(nameOf(info), want.name);
        // The whole rest of the name must be cleared, not just its terminator: indices 5 to 127
        // for "Input" and 6 to 127 for "Output".
        for (std::size_t i = want.name.size(); i < 128; ++i) ASSERT_EQ(info.name[i], 0) << i;
        EXPECT_EQ(info.busType, 0);
        EXPECT_EQ(info.flags, 1u);
    }
}

struct BusInfoRefusal {
    const char* label;
    MediaType type;
    BusDirection dir;
    int32 index;
    bool nullRecord;
};

class ProcessorBusInfoRefused : public ProcessorTest, public ::testing::WithParamInterface<BusInfoRefusal> {};

// A successful call clears the record, so the arguments have to be checked before that clearing;
// otherwise a refusal would wipe the caller's data.
TEST_P(ProcessorBusInfoRefused, IsInvalidArgumentAndLeavesTheRecordAlone) {
    const BusInfoRefusal& c = GetParam();
    BusInfo info;
    std::memset(&info, 0xA5, sizeof info);
    EXPECT_EQ(component->getBusInfo(c.type, c.dir, c.index, c.nullRecord ? nullptr : &info),
              kInvalidArgument);
    // Compares raw bytes, so padding and every field are covered at once. In the NullRecord case
    // the record is never handed over and that case tests the return value.
    for (std::size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(reinterpret_cast<unsigned char*>(&info)[i], 0xA5);
}

// Index 0 is the only valid one, so 1 and -1 probe both sides of it. Each case has a single wrong
// argument, which makes clear what was refused.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessorBusInfoRefused,
                         ::testing::Values(BusInfoRefusal{"EventType", 1, kInput, 0, false},
                                           BusInfoRefusal{"IndexOne", kAudio, kInput, 1, false},
                                           BusInfoRefusal{"NegativeIndex", kAudio, kOutput, -1, false},
                                           BusInfoRefusal{"DirectionTwo", kAudio, 2, 0, false},
                                           BusInfoRefusal{"NullRecord", kAudio, kInput, 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct ArrangementRefusal {
    const char* label;
    BusDirection dir;
    int32 index;
    bool nullOut;
};

class ProcessorGetArrangementRefused : public ProcessorTest,
                                       public ::testing::WithParamInterface<ArrangementRefusal> {};

TEST_P(ProcessorGetArrangementRefused, IsInvalidArgumentAndWritesNothing) {
    const ArrangementRefusal& c = GetParam();
    // A marker that is no real answer, so that any write during a refused call shows up.
    SpeakerArrangement got = 0x1234;
    EXPECT_EQ(processor->getBusArrangement(c.dir, c.index, c.nullOut ? nullptr : &got), kInvalidArgument);
    EXPECT_EQ(got, 0x1234u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessorGetArrangementRefused,
                         ::testing::Values(ArrangementRefusal{"IndexOne", kInput, 1, false},
                                           ArrangementRefusal{"NegativeIndex", kOutput, -1, false},
                                           ArrangementRefusal{"DirectionTwo", 2, 0, false},
                                           ArrangementRefusal{"NullOut", kInput, 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// The first two calls use state 1 and state 0, so switching on and switching off are both
// accepted. Each refused call then differs from a valid one in one argument: type, index or
// direction.
TEST_F(ProcessorBuses, ActivatingABusIsAcceptedOnlyForTheTwoAudioBuses) {
    EXPECT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, kOutput, 0, 0), kResultOk);
    EXPECT_EQ(component->activateBus(1, kInput, 0, 1), kInvalidArgument);
    EXPECT_EQ(component->activateBus(kAudio, kInput, 1, 1), kInvalidArgument);
    EXPECT_EQ(component->activateBus(kAudio, 2, 0, 1), kInvalidArgument);
}

TEST_F(ProcessorBuses, SampleSizesThirtyTwoAndSixtyFourBitOnly) {
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
    // The sizes are named by constants, not by bit counts, so the plain numbers 32 and 64 are
    // refused like any other unknown value.
    for (int32 size : {2, -1, 3, 32, 64})
        EXPECT_EQ(processor->canProcessSampleSize(size), kResultFalse) << size;
}

TEST_F(ProcessorBuses, NoRoutingNoContextFieldsAndAnyIoMode) {
    RoutingInfo in{}, out{};
    EXPECT_EQ(component->getRoutingInfo(&in, &out), kNotImplemented);
    EXPECT_EQ(component->setIoMode(0), kResultOk);
    EXPECT_EQ(component->setIoMode(2), kResultOk);
    // The requirements sit in an interface of their own, queried from the component. The pointer
    // is asserted before use, and a result of 0 asks the host for no process context fields.
    const auto context = query<IProcessContextRequirements>(component.get());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->getProcessContextRequirements(), 0u);
}

}  // namespace
}  // namespace saturate::test
