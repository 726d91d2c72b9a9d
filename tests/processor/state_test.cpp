// The processor's saved state: the 76-byte parameter block, read back only when the whole block is
// valid, never read beyond, and written in one call.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "params/state_codec.h"
#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::MemoryStream;

// A non-default set every value of which survives single precision unchanged.
ParamSet custom() {
    // Multiples of 1/32 are exact in binary floating point, and each index gets its own value, so
    // two parameters swapped on the way through the block would show up in a comparison.
    ParamSet values{};
    for (int i = 0; i < paramCount; ++i) values[i] = (i + 1) / 32.0;
    return values;
}

// Writes the value's bit pattern low byte first, whatever the byte order of the machine running
// the test. For example 0.25f has the bits 0x3E800000 and is stored as 00 00 80 3E. The four bytes
// from at onwards must already exist, as nothing is appended.
void putFloat(Bytes& bytes, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

using ProcessorState = ProcessorTest;

TEST_F(ProcessorState, AFreshProcessorSavesTheDefaultBlock) {
    const Bytes bytes = savedBytes();
    // This has to stop the test on failure, because the next check builds a string from the first
    // four bytes.
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SAT5");
    EXPECT_EQ(bytes, blockOf(defaults));
}

TEST_F(ProcessorState, AValidBlockIsLoadedAndSavedBack) {
    load(custom());
    EXPECT_EQ(savedBytes(), blockOf(custom()));
    // Exact equality is possible only because no value of this set is rounded when it is stored as
    // a float.
    EXPECT_EQ(saved(), custom());
}

// Older generations of the block carry fewer values; the rest take their defaults.
TEST_F(ProcessorState, AnOlderShorterBlockIsAccepted) {
    Bytes old{'S', 'A', 'T', '1'};
    // A 4-byte tag and eight 4-byte values make 36 bytes; the loop below fills all 32 bytes added
    // here.
    old.resize(36);
    for (std::size_t i = 0; i < 8; ++i) putFloat(old, 4 + 4 * i, 0.25f);
    auto stream = MemoryStream::create(old);
    ASSERT_EQ(component->setState(stream.get()), kResultOk);
    ParamSet want = defaults;
    for (int i = 0; i < 8; ++i) want[static_cast<std::size_t>(i)] = 0.25;
    // Saving writes the current 76-byte block even though the shorter one was loaded.
    EXPECT_EQ(savedBytes(), blockOf(want));
}

TEST_F(ProcessorState, BytesAfterTheBlockStayInTheStream) {
    Bytes bytes = blockOf(custom());
    const Bytes extra{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    auto stream = MemoryStream::create(bytes);
    ASSERT_EQ(component->setState(stream.get()), kResultOk);
    int64 position = -1;
    ASSERT_EQ(stream->tell(&position), kResultOk);
    // 76 is the 4-byte tag plus 18 values of 4 bytes, so the reader has stopped right at the first
    // extra byte.
    EXPECT_EQ(position, 76);
    EXPECT_EQ(stream->bytes(), bytes);
}

// The block goes where the stream stands, in one write call.
TEST_F(ProcessorState, SavingWritesTheBlockAtTheStreamPositionInOneCall) {
    auto stream = MemoryStream::create(Bytes{1, 2, 3});
    int64 end = 0;
    // Mode 2 seeks relative to the end, which places the stream behind the three bytes it already
    // holds.
    ASSERT_EQ(stream->seek(0, 2, &end), kResultOk);
    ASSERT_EQ(component->getState(stream.get()), kResultOk);
    EXPECT_EQ(stream->writeCalls(), 1);
    Bytes want{1, 2, 3};
    const Bytes block = blockOf(defaults);
    want.insert(want.end(), block.begin(), block.end());
    EXPECT_EQ(stream->bytes(), want);
}

// The fault is applied to the stream after it has been filled with the bytes, so a case can spoil
// the data, the stream's behaviour or both.
struct BadBlock {
    const char* label;
    Bytes bytes;
    void (*fault)(MemoryStream&);
};

// For cases whose bytes are already bad: the test calls the fault unconditionally, so the pointer
// must not be null.
void none(MemoryStream&) {}

// Values follow the 4-byte tag, so index 17 lands at offset 72, the last four bytes of the block.
Bytes defaultBlockWith(std::size_t index, float value) {
    Bytes bytes = blockOf(defaults);
    putFloat(bytes, 4 + 4 * index, value);
    return bytes;
}

// Exactly four characters are copied and the terminator is left out; the values behind the tag
// stay valid, so only the tag can cause a refusal.
Bytes withTag(const char* tag) {
    Bytes bytes = blockOf(defaults);
    std::memcpy(bytes.data(), tag, 4);
    return bytes;
}

Bytes firstBytes(std::size_t count) {
    Bytes bytes = blockOf(defaults);
    bytes.resize(count);
    return bytes;
}

class ProcessorBadState : public ProcessorTest, public ::testing::WithParamInterface<BadBlock> {};

TEST_P(ProcessorBadState, IsRefusedAndChangesNothing) {
    const BadBlock& c = GetParam();
    // Loading a set unlike the defaults first exposes a partial load: when value 17 is bad, the 17
    // valid ones before it must not have been stored either.
    load(custom());
    auto stream = MemoryStream::create(c.bytes);
    c.fault(*stream.get());
    EXPECT_EQ(component->setState(stream.get()), kResultFalse);
    EXPECT_EQ(savedBytes(), blockOf(custom()));
}

constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

// nextafter gives the smallest float above 1, so the upper bound has no tolerance. The two chunk
// limits fail at different stages: 2 bytes cannot deliver the 4-byte tag in one read, while 40
// bytes deliver the tag but not the 72 bytes of values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorBadState,
    ::testing::Values(
        BadBlock{"Empty", {}, none}, BadBlock{"TagOnly", firstBytes(4), none},
        BadBlock{"ShortTag", firstBytes(3), none}, BadBlock{"OneByteShort", firstBytes(75), none},
        BadBlock{"TagAndFortyBytes", firstBytes(44), none},
        BadBlock{"UnknownGeneration", withTag("SAT6"), none},
        BadBlock{"GenerationZero", withTag("SAT0"), none}, BadBlock{"LowerCaseTag", withTag("sat5"), none},
        BadBlock{"ForeignTag", withTag("VLT1"), none},
        BadBlock{"ValueAboveOne", defaultBlockWith(0, std::nextafter(1.0f, 2.0f)), none},
        BadBlock{"ValueBelowZero", defaultBlockWith(17, -0.5f), none},
        BadBlock{"NaN", defaultBlockWith(5, nanValue), none},
        BadBlock{"Infinity", defaultBlockWith(9, infValue), none},
        BadBlock{"ReadRefused", blockOf(defaults), [](MemoryStream& s) { s.refuseReads(); }},
        BadBlock{"ShortReads", blockOf(defaults), [](MemoryStream& s) { s.limitChunk(2); }},
        BadBlock{"ShortBodyRead", blockOf(defaults), [](MemoryStream& s) { s.limitChunk(40); }}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(ProcessorState, ANullStreamIsRefused) {
    load(custom());
    // The two calls report a null stream with different codes, and neither may disturb the loaded
    // values.
    EXPECT_EQ(component->setState(nullptr), kResultFalse);
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
    EXPECT_EQ(savedBytes(), blockOf(custom()));
}

struct WriteFault {
    const char* label;
    void (*fault)(MemoryStream&);
};

class ProcessorStateWriteFault : public ProcessorTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(ProcessorStateWriteFault, IsReportedAsResultFalse) {
    auto stream = MemoryStream::create();
    GetParam().fault(*stream.get());
    EXPECT_EQ(component->getState(stream.get()), kResultFalse);
}

// A limit of 75 is one byte less than the block, so even a nearly complete write counts as a
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorStateWriteFault,
    ::testing::Values(WriteFault{"Refused", [](MemoryStream& s) { s.refuseWrites(); }},
                      WriteFault{"ShortWrite", [](MemoryStream& s) { s.limitChunk(75); }},
                      WriteFault{"StreamFull", [](MemoryStream& s) { s.limitSize(50); }}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// A state loaded while running reaches the engine at the start of the next block, all values
// applied there in parameter order.
TEST_F(ProcessorState, ALoadedStateTakesEffectAtTheNextBlock) {
    // The engine must be running before the load; a state loaded earlier would already be in place
    // when the engine is prepared, and the change at frame 512 would not be tested.
    start();
    const Frames input = noise(1024, 0.6);
    Frames rendered = run(Frames(input.begin(), input.begin() + 512), {kSample64, 2, 2, 512});
    const ParamSet loaded = with({{drive, 0.75}, {tone, 0.25}, {colour, 0.5}});
    load(loaded);
    // No activation comes between the two runs, so the engine keeps its memory and the joined
    // output can be compared with one continuous reference.
    const Frames rest = run(Frames(input.begin() + 512, input.end()), {kSample64, 2, 2, 512});
    rendered.insert(rendered.end(), rest.begin(), rest.end());
    // Every value that differs from what the engine has: the three set here, and Oversampling,
    // whose default 2/3 comes back from single precision slightly different.
    std::vector<Change> changes;
    for (const Param i : allParams) {
        const auto at = static_cast<std::size_t>(i);
        // The engine started from the double precision defaults, so the comparison is against
        // those, while the new value is the one rounded to single precision. Frame 512 is the
        // first frame of the second run.
        if (stored(loaded[at]) != defaults[at]) changes.push_back({512, i, stored(loaded[at])});
    }
    // Pins the three chosen values plus Oversampling, so a changed default that alters the list
    // fails here and not as an unexplained difference in the audio.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(rendered, reference(input, changes));
}

}  // namespace
}  // namespace saturate::test
