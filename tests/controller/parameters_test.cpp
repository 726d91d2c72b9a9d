// The eighteen parameters as a host sees them through the controller: parameter infos, value texts,
// typed values, plain conversions and the values the host reports. The text functions themselves
// are tested exhaustively with the parameter model; here only the plumbing around them counts.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "tests/controller/controller_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each UTF-16 unit from 0x80 up becomes one '?', so titles can be streamed into a char trace
// without a real conversion. The result is for reading failure output only; comparisons are made
// on the UTF-16 text itself.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

using ControllerParameterInfo = HostSideTest;

// The eighteen, then the program parameter.
TEST_F(ControllerParameterInfo, CountsEighteenParametersAndTheProgramParameter) {
    EXPECT_EQ(controller->getParameterCount(), 19);
}

TEST_F(ControllerParameterInfo, AnIndexOutsideTheTableOrANullRecordIsRefused) {
    // The valid indices are 0 to 18, so 19 is the first one past the end. INT_MIN and INT_MAX
    // catch a check that tests only one bound or that overflows while computing with the index.
    for (int32 index : {-1, 19, 20, INT_MIN, INT_MAX}) {
        ParameterInfo info{};
        EXPECT_EQ(controller->getParameterInfo(index, &info), kInvalidArgument) << index;
    }
    EXPECT_EQ(controller->getParameterInfo(0, nullptr), kInvalidArgument);
}

TEST_F(ControllerParameterInfo, BypassIsAnAutomatableBypassSwitchInTheRootUnit) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(7, &info), kResultOk);
    // The ID is spelled out as a number instead of being derived from paramIdBase, so moving the
    // base by accident fails here. Hosts store these IDs in projects and automation, so they must
    // stay stable.
    EXPECT_EQ(info.id, 0x56530107u);
    // In VST 3 flags, 0x10000 marks the bypass parameter and 0x1 makes it automatable. One step
    // means two states, off and on.
    EXPECT_EQ(info.flags, 0x10001);
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(std::u16string(info.title), u"Bypass");
    EXPECT_EQ(std::u16string(info.shortTitle), u"Bypass");
    EXPECT_EQ(std::u16string(info.units), u"");
}

// The flags are sums of VST 3 bits: 1 is automatable, 9 adds the list bit 8, and 18 is read-only 2
// plus hidden 16. The steps field counts steps rather than states, so Colour's 6 means seven
// voicings and 0 means a continuous parameter.
struct InfoRow {
    int32 index;
    std::u16string_view title, units;
    int32 steps;
    double fallback;
    int32 flags;
};

TEST_F(ControllerParameterInfo, EachRowCarriesItsIdTitlesUnitsStepsDefaultAndFlags) {
    const InfoRow rows[] = {
        {0, u"Drive", u" dB", 0, 0.22, 1},
        {1, u"Legacy Wet Blend", u"%", 0, 1.0, 18},
        {3, u"Colour", u"", 6, 0.0, 9},
        {6, u"Compensate", u"", 1, 0.0, 1},
        {8, u"Oversampling", u"x", 3, 2.0 / 3.0, 1},
        {9, u"Low Cut", u"", 1, 0.0, 18},
        {15, u"Cutoff Edit Target", u"", 2, 0.0, 9},
        {17, u"High Cut Frequency", u" Hz", 0, 0.0, 1},
    };
    for (const InfoRow& row : rows) {
        SCOPED_TRACE(narrow(row.title));
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(row.index, &info), kResultOk);
        EXPECT_EQ(info.id, paramIdBase + static_cast<ParamID>(row.index));
        EXPECT_EQ(std::u16string(info.title), row.title);
        EXPECT_EQ(std::u16string(info.shortTitle), row.title);
        EXPECT_EQ(std::u16string(info.units), row.units);
        EXPECT_EQ(info.stepCount, row.steps);
        // Defaults are compared without a tolerance. Oversampling must hold the very double that
        // 2.0 / 3.0 yields, not a shortened decimal.
        EXPECT_EQ(info.defaultNormalizedValue, row.fallback);
        EXPECT_EQ(info.unitId, 0);
        EXPECT_EQ(info.flags, row.flags);
    }
}

TEST_F(ControllerParameterInfo, StaleBytesOfTheHostsRecordAreCleared) {
    ParameterInfo info;
    // A host may pass a record that was never initialised. The non-zero filler makes every unit
    // the controller fails to write show up below.
    std::memset(&info, 0xA5, sizeof info);
    ASSERT_EQ(controller->getParameterInfo(0, &info), kResultOk);
    // "Drive" fills units 0 to 4, so its terminator and all the padding start at unit 5.
    for (std::size_t k = 5; k < 128; ++k) {
        EXPECT_EQ(info.title[k], 0) << "title unit " << k;
        EXPECT_EQ(info.shortTitle[k], 0) << "short title unit " << k;
    }
    // The unit text " dB" fills units 0 to 2, leading space included, so zeros must start at unit
    // 3.
    for (std::size_t k = 3; k < 128; ++k) EXPECT_EQ(info.units[k], 0) << "units unit " << k;
}

// The host's text of a value, or "<refused>" when the call does not answer kResultOk.
std::u16string textOf(IEditController* controller, ParamID id, double value) {
    String128 buffer;
    // Prefilling with a visible character exposes a missing terminator. A zeroed buffer would end
    // any text by luck, and "<unterminated>" could never be returned.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    if (controller->getParamStringByValue(id, value, buffer) != kResultOk) return u"<refused>";
    const auto end = std::find(std::begin(buffer), std::end(buffer), u'\0');
    if (end == std::end(buffer)) return u"<unterminated>";
    return std::u16string(std::begin(buffer), end);
}

struct TextCase {
    const char* name;
    Param param;
    double value;
    std::u16string_view want;
};

using ControllerValueText = HostSideTest;

TEST_F(ControllerValueText, FormatsEachParameterAsTheHostTableSays) {
    // Oversampling has four states, for factors 1, 2, 4 and 8, on the grid 0, 1/3, 2/3 and 1. The
    // value 0.5 lies between two grid points and must read as 4, while values out of range go to
    // the nearest end and NaN goes to the lowest. Drive spans 30 dB, so 0.22 reads as 6.60.
    const TextCase cases[] = {
        {"Oversampling 0.5 is factor 4", oversampling, 0.5, u"4"},
        {"Oversampling above 1 is factor 8", oversampling, 1.5, u"8"},
        {"Oversampling below 0 is factor 1", oversampling, -0.1, u"1"},
        {"Oversampling NaN is factor 1", oversampling, nan, u"1"},
        {"Output carries a plus sign", output, 0.5, u"+0.00"},
        {"Drive shows two decimals of dB", drive, 0.22, u"6.60"},
        {"Low Cut Frequency shows Hz", lowCutFrequency, 0.3324299536396592, u"80.00"},
        {"Low Cut Frequency off shows 0.00", lowCutFrequency, 0.0, u"0.00"},
        {"Colour shows the voicing name", colour, 0.5, u"Warm"},
        {"Bypass shows On", bypass, 1.0, u"On"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(textOf(controller.get(), idOf(c.param), c.value), c.want) << c.name;
}

TEST_F(ControllerValueText, AnUnknownIdOrANullBufferIsRefused) {
    // Besides 0 and the largest ID, the list holds the neighbours of the valid range: 0x565300FF
    // lies just below the first ID and 0x56530113, offset 19, just past the last.
    for (ParamID id : {0u, 0x565300FFu, 0x56530113u, 0xFFFFFFFFu}) {
        String128 buffer{u'#'};
        EXPECT_EQ(controller->getParamStringByValue(id, 0.5, buffer), kInvalidArgument) << std::hex << id;
        EXPECT_EQ(buffer[0], u'#') << "nothing written for a refused ID";
    }
    EXPECT_EQ(controller->getParamStringByValue(idOf(drive), 0.5, nullptr), kInvalidArgument);
}

struct TypedCase {
    const char* name;
    Param param;
    std::u16string_view text;
    double want;  // NaN: the text is refused
};

TEST_F(ControllerValueText, ReadsTypedTextAndRefusesUnreadableTextWithoutTouchingTheValue) {
    // Percentages of a cut frequency are not simply divided by 100: 1 % gives 0.025, 100 % gives
    // 1.0, and 0 % is the separate off position. Steps divide by their count, so voicing 5 is 5/6
    // and "tape", voicing 2, is 1/3. Drive divides by its 30 dB span, so 12 becomes 0.4.
    const TypedCase cases[] = {
        {"kHz for a cut frequency", highCutFrequency, u"12 kHz", 0.24130253087594747},
        {"off in any case", highCutFrequency, u"off", 0.0},
        {"1 % is the mildest cut", highCutFrequency, u"1%", 0.025},
        {"100 % is the strongest cut", highCutFrequency, u"100 %", 1.0},
        {"0 % is off", highCutFrequency, u"0%", 0.0},
        {"trailing words after a unit", highCutFrequency, u"12 kHz extra", nan},
        {"x after the factor", oversampling, u"4x", 2.0 / 3.0},
        {"X after the factor", oversampling, u"4X", 2.0 / 3.0},
        {"multiplication sign after the factor", oversampling, u"4\u00D7", 2.0 / 3.0},
        {"a bare factor", oversampling, u"4", 2.0 / 3.0},
        {"a gap before x", oversampling, u"4 x", nan},
        {"voicing name in any case", colour, u"tape", 1.0 / 3.0},
        {"voicing number", colour, u"5", 5.0 / 6.0},
        {"switch name in capitals", bypass, u"ON", 1.0},
        {"a unit after Drive", drive, u"12 dB", nan},
        {"a bare Drive number", drive, u"12", 0.4},
        {"no number at all", drive, u"loud", nan},
        {"empty text", drive, u"", nan},
    };
    for (const TypedCase& c : cases) {
        // The interface takes a mutable, null-terminated pointer. A string_view offers neither, so
        // each text is copied into a string first.
        std::u16string text(c.text);
        // 123 lies outside the normalized range 0 to 1, so no successful reading could produce it
        // and any write on refusal is noticed.
        double value = 123.0;
        const tresult result = controller->getParamValueByString(idOf(c.param), text.data(), &value);
        // NaN compares unequal to itself, so the marker for a refused text has to be found with
        // isnan.
        if (std::isnan(c.want)) {
            EXPECT_EQ(result, kResultFalse) << c.name;
            EXPECT_EQ(value, 123.0) << c.name << ": a refused text must leave the value untouched";
        } else {
            EXPECT_EQ(result, kResultOk) << c.name;
            EXPECT_DOUBLE_EQ(value, c.want) << c.name;
        }
    }
}

// The text is cut to 127 units before it is read: what follows cannot turn an accepted number into a
// refused one, and a number running across the cut is read up to it.
TEST_F(ControllerValueText, OnlyTheFirst127UnitsOfTypedTextAreRead) {
    // 125 spaces and the two digits make exactly 127 units, so " dB" falls behind the cut. Uncut,
    // the unit would get the text refused, as the "12 dB" case above shows.
    std::u16string cutBeforeUnit = std::u16string(125, u' ') + u"12 dB";
    double value = -1.0;
    ASSERT_EQ(controller->getParamValueByString(idOf(drive), cutBeforeUnit.data(), &value), kResultOk);
    EXPECT_DOUBLE_EQ(value, 0.4);

    // One more space pushes the digit 2 to unit 128. What remains is 1 dB, which is 1/30 of
    // Drive's range.
    std::u16string cutInNumber = std::u16string(126, u' ') + u"12";
    ASSERT_EQ(controller->getParamValueByString(idOf(drive), cutInNumber.data(), &value), kResultOk);
    EXPECT_DOUBLE_EQ(value, 1.0 / 30.0) << "only the digit 1 lies within the first 127 units";
}

TEST_F(ControllerValueText, AnUnknownIdANullTextOrANullResultIsRefused) {
    std::u16string text = u"12";
    double value = 123.0;
    EXPECT_EQ(controller->getParamValueByString(0x56530113u, text.data(), &value), kInvalidArgument);
    EXPECT_EQ(controller->getParamValueByString(0x565300FFu, text.data(), &value), kInvalidArgument);
    EXPECT_EQ(controller->getParamValueByString(idOf(drive), nullptr, &value), kInvalidArgument);
    EXPECT_EQ(value, 123.0);
    EXPECT_EQ(controller->getParamValueByString(idOf(drive), text.data(), nullptr), kInvalidArgument);
}

using ControllerPlainValues = HostSideTest;

TEST_F(ControllerPlainValues, ConvertThroughTheParameterModelAndGiveZeroForUnknownIds) {
    // Drive runs over 30 dB, so 0.4 * 30 = 12, and the next line checks the way back.
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(idOf(drive), 0.4), 12.0);
    EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(idOf(drive), 12.0), 0.4);
    EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(idOf(output), 0.0), -18.0);
    // These three calls return a bare double and have no result code, so an unknown ID is answered
    // with 0. The inputs 0.4 and 12.0 are non-zero to show that the argument is not just handed
    // back.
    for (ParamID id : {0x56530113u, 0x565300FFu}) {
        EXPECT_EQ(controller->normalizedParamToPlain(id, 0.4), 0.0);
        EXPECT_EQ(controller->plainParamToNormalized(id, 12.0), 0.0);
        EXPECT_EQ(controller->getParamNormalized(id), 0.0);
    }
}

using ControllerReportedValues = HostSideTest;

TEST_F(ControllerReportedValues, StartAtTheDefaults) { EXPECT_EQ(valuesOf(controller.get()), defaults); }

TEST_F(ControllerReportedValues, AreClampedTo0To1) {
    // A finite value out of range counts as success and is stored at the nearer limit, so the host
    // gets kResultOk although the value read back differs from the one it sent.
    EXPECT_EQ(controller->setParamNormalized(idOf(drive), 2.5), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(idOf(drive)), 1.0);
    EXPECT_EQ(controller->setParamNormalized(idOf(tone), -3.0), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(idOf(tone)), 0.0);
    EXPECT_EQ(controller->setParamNormalized(idOf(lowGuard), 0.25), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(idOf(lowGuard)), 0.25);
}

TEST_F(ControllerReportedValues, NonFiniteValuesAndUnknownIdsAreRefusedAndStoreNothing) {
    // Infinity is not treated as a very large value and clamped to 1. All three non-finite values
    // are refused before anything is stored, so Drive still reads its default after each attempt.
    for (double bad : {inf, -inf, nan}) {
        EXPECT_EQ(controller->setParamNormalized(idOf(drive), bad), kInvalidArgument) << bad;
        EXPECT_EQ(controller->getParamNormalized(idOf(drive)), defaults[drive]) << bad;
    }
    EXPECT_EQ(controller->setParamNormalized(0x56530113u, 0.5), kInvalidArgument);
    EXPECT_EQ(valuesOf(controller.get()), defaults);
}

}  // namespace
}  // namespace saturate::test
