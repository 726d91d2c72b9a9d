// The controller's saved state (the parameter block, then the preset-title block unless no preset
// is shown) and the processor's state that the host hands over. A bad stream must leave the
// controller exactly as it was.
#include "tests/controller/controller_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

// Binary fractions such as 0.125 and 0.75 pass through the block's 4-byte floats unchanged, so
// saved and reloaded values can be compared exactly.
const ParamSet loaded = with({{drive, 0.5}, {output, 0.25}, {colour, 0.5}, {tone, 0.75}, {bypass, 1.0}});
// Drive differs from `loaded` (0.125 against 0.5), so values taken from the wrong block show up in
// a comparison.
const ParamSet other = with({{drive, 0.125}, {lowGuard, 0.625}});
constexpr std::u16string_view title = u"Vocal / Warm Lead";

Bytes joined(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

using ControllerState = HostSideTest;

TEST_F(ControllerState, WithoutAPresetTitleOnlyThe76ByteParameterBlockIsWritten) {
    const Bytes saved = savedState(controller.get());
    // The 76 bytes are a 4-byte tag and 18 floats of 4 bytes each: 4 + 18 * 4.
    EXPECT_EQ(saved.size(), 76u);
    EXPECT_EQ(saved, paramBlock(defaults));
}

TEST_F(ControllerState, AStateWithATitleRoundTripsByteForByte) {
    const Bytes state = controllerState(loaded, title);
    // The title block has a fixed size whatever the title's length: 8 bytes of tag and unit count,
    // then room for 124 UTF-16 units, 8 + 124 * 2 = 256.
    ASSERT_EQ(state.size(), 76u + 256u);
    auto stream = streamOf(state);
    ASSERT_EQ(controller->setState(stream.get()), kResultOk);
    EXPECT_EQ(valuesOf(controller.get()), stored(loaded));
    EXPECT_EQ(savedState(controller.get()), state);
}

TEST_F(ControllerState, AStateEndingAfterTheParameterBlockRestoresNoTitle) {
    // A title has to be in place first; otherwise a controller that simply ignores the missing
    // block would pass as well.
    auto first = streamOf(controllerState(loaded, title));
    ASSERT_EQ(controller->setState(first.get()), kResultOk);
    auto second = streamOf(paramBlock(other));
    ASSERT_EQ(controller->setState(second.get()), kResultOk);
    EXPECT_EQ(savedState(controller.get()), paramBlock(other)) << "the title must be back to no preset";
}

struct Broken {
    const char* name;
    Bytes bytes;
};

// Title blocks that must be refused, each after a good parameter block of `other`.
std::vector<Broken> brokenTitles() {
    Bytes magic = titleBlock(u"Abc");
    magic[3] = '2';
    Bytes tooLong = titleBlock(u"Abc");
    tooLong[4] = 125;
    Bytes zeroInside = titleBlock(u"Ab");
    // The text holds two units, so a count of 3 takes in the zero padding behind them.
    zeroInside[4] = 3;
    Bytes partial = titleBlock(u"Abc");
    partial.resize(100);
    // The single byte matters because no byte at all after the parameters is accepted as no title;
    // once something follows, it has to be a whole block.
    return {{"wrong magic", magic},
            {"unit count above 124", tooLong},
            {"a zero unit within the count", zeroInside},
            {"a block cut after 100 bytes", partial},
            {"a single byte", {'V'}}};
}

// The parameters in front of each broken title are valid, so setState may store nothing until the
// title has been checked too. A reader that applied the first block straight away would leave
// `other` in the controller.
TEST_F(ControllerState, ABrokenTitleBlockRefusesTheWholeStateAndChangesNothing) {
    const Bytes good = controllerState(loaded, title);
    auto first = streamOf(good);
    ASSERT_EQ(controller->setState(first.get()), kResultOk);
    for (const Broken& broken : brokenTitles()) {
        auto stream = streamOf(joined(paramBlock(other), broken.bytes));
        EXPECT_EQ(controller->setState(stream.get()), kResultFalse) << broken.name;
        EXPECT_EQ(valuesOf(controller.get()), stored(loaded)) << broken.name << ": the parameters were taken";
        EXPECT_EQ(savedState(controller.get()), good) << broken.name;
    }
}

std::vector<Broken> brokenParameterBlocks() {
    Bytes tag = paramBlock(other);
    tag[3] = '9';
    Bytes outOfRange = paramBlock(with({{tone, 1.5}}, other));
    Bytes notANumber = paramBlock(other);
    // Output is the third float, at bytes 12 to 15, stored low byte first. Setting the top two
    // bytes to 0x7F and 0xC0 fills the exponent and sets a mantissa bit, which is a NaN whatever
    // the lower two bytes hold.
    notANumber[4 + 4 * 2 + 3] = 0x7F;  // Output's float becomes a NaN
    notANumber[4 + 4 * 2 + 2] = 0xC0;
    Bytes shortBlock = paramBlock(other);
    // 60 bytes end exactly between two floats (4 + 14 * 4), so the length alone gives the block
    // away.
    shortBlock.resize(60);
    return {{"unknown tag", tag},
            {"a value above 1", outOfRange},
            {"a NaN value", notANumber},
            {"a block cut after 60 bytes", shortBlock},
            {"an empty stream", {}}};
}

TEST_F(ControllerState, ABrokenParameterBlockIsRefusedAndChangesNothing) {
    const Bytes good = controllerState(loaded, title);
    auto first = streamOf(good);
    ASSERT_EQ(controller->setState(first.get()), kResultOk);
    for (const Broken& broken : brokenParameterBlocks()) {
        auto stream = streamOf(broken.bytes);
        EXPECT_EQ(controller->setState(stream.get()), kResultFalse) << broken.name;
        EXPECT_EQ(savedState(controller.get()), good) << broken.name;
    }
    EXPECT_EQ(controller->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(savedState(controller.get()), good);
}

TEST_F(ControllerState, AStreamThatCannotTakeEverythingIsReportedAsFailed) {
    // The title makes getState write 332 bytes; without it the 76 bytes would fit into the first
    // limit below and the call could succeed.
    auto titled = streamOf(controllerState(loaded, title));
    ASSERT_EQ(controller->setState(titled.get()), kResultOk);

    auto noRoomForTitle = testhost::MemoryStream::create();
    noRoomForTitle->limitSize(76 + 100);
    EXPECT_EQ(controller->getState(noRoomForTitle.get()), kResultFalse);

    auto noRoomForValues = testhost::MemoryStream::create();
    noRoomForValues->limitSize(40);
    EXPECT_EQ(controller->getState(noRoomForValues.get()), kResultFalse);

    EXPECT_EQ(controller->getState(nullptr), kInvalidArgument);
}

using ControllerComponentState = HostSideTest;

TEST_F(ControllerComponentState, TheProcessorsValuesReplaceOursAndTheTitleStays) {
    auto titled = streamOf(controllerState(loaded, title));
    ASSERT_EQ(controller->setState(titled.get()), kResultOk);

    // Whatever follows the parameter block is not the controller's: it must not be read.
    auto component = streamOf(controllerState(other, u"Not ours"));
    ASSERT_EQ(controller->setComponentState(component.get()), kResultOk);
    EXPECT_EQ(component->position(), 76);
    EXPECT_EQ(valuesOf(controller.get()), stored(other));
    // The result mixes two sources: the values come from the processor's block, the title from the
    // earlier setState.
    EXPECT_EQ(savedState(controller.get()), controllerState(other, title));
}

TEST_F(ControllerComponentState, ABrokenProcessorStateChangesNothing) {
    // Starting from `loaded` rather than the defaults makes a fall back to the defaults visible as
    // well as a partial load.
    auto first = streamOf(paramBlock(loaded));
    ASSERT_EQ(controller->setComponentState(first.get()), kResultOk);
    for (const Broken& broken : brokenParameterBlocks()) {
        auto stream = streamOf(broken.bytes);
        EXPECT_EQ(controller->setComponentState(stream.get()), kResultFalse) << broken.name;
        EXPECT_EQ(valuesOf(controller.get()), stored(loaded)) << broken.name;
    }
    EXPECT_EQ(controller->setComponentState(nullptr), kInvalidArgument);
    EXPECT_EQ(valuesOf(controller.get()), stored(loaded));
}

}  // namespace
}  // namespace saturate::test
