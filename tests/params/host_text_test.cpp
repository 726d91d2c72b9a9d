/*
 * Checks the two text conversions a host relies on: hostValueText prints a normalized value as
 * bare text, and parseTypedValue reads typed text back to a normalized value or refuses it. Tables
 * of named cases pin each direction on its own, then the last two tests chain them, so whatever
 * the first one prints must be readable by the second. hostText is the shared step: the formatting
 * table and both round trips go through it, and it checks the returned length on the way. The
 * capacity tests call hostValueText directly, because they need to choose the buffer size
 * themselves. The tests share no mutable state and can run in any order.
 */
#include "params/host_text.h"
#include "params/parameters.h"
#include "tests/params/param_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace saturate {
namespace {

// Used both as input values and, in the extreme-value test, for every parameter; NaN compares
// unequal to everything, so range checks made of plain comparisons can let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The host text, or "<refused>"; also checks that the returned count matches the text.
std::u16string hostText(Param param, double value) {
    // The filler leaves no zero in the buffer, so the terminator that ends the string below has to
    // be one the call wrote itself.
    std::array<char16_t, 128> buffer{};
    buffer.fill(u'#');
    const int written = hostValueText(param, value, buffer.data(), static_cast<int>(buffer.size()));
    // The marker differs from each expected text in the tables, so a refusal shows up as an
    // ordinary mismatch and the buffer is not read after it.
    if (written < 0) return u"<refused>";
    const std::u16string text(buffer.data());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string. The count leaves out the terminating NUL.
    EXPECT_EQ(static_cast<std::size_t>(written), text.size()) << "count of characters written";
    return text;
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The value is normalized and may deliberately lie outside 0 to 1 or not be finite. The expected
// text is a view, so it has to point at a literal or something else that outlives the table.
struct HostTextCase {
    const char* name;
    Param param;
    double value;
    std::u16string_view want;
};

TEST(HostValueText, ShowsUnitlessNumbersAndNamesPerParameter) {
    // Plain values come first, rounding second. Drive spans 30 dB, so 0.22 gives 6.6 and prints
    // "6.60". Output is -18 + 36 times the value: 0.4999 gives -0.0036, which rounds to zero and
    // must take the plus sign, while -0.006 rounds to -0.01 and keeps its minus. Oversampling has
    // three steps above the first: 0.5 gives 1.5, rounds up to step 2, and prints that step's
    // factor, 4.
    const HostTextCase cases[] = {
        {"Drive 0.22 shows two decimals of 6.6, not the readout's 7", drive, 0.22, u"6.60"},
        {"Drive 1 shows 30.00", drive, 1.0, u"30.00"},
        {"Drive NaN is sanitised before formatting, never 'nan'", drive, nan, u"0.00"},
        {"Drive +inf is sanitised to 0, not 30", drive, inf, u"0.00"},
        {"Legacy Wet Blend 0.5 shows 50.00 with no % appended", legacyWetBlend, 0.5, u"50.00"},
        {"Output 0.5 shows +0.00 with a plus sign", output, 0.5, u"+0.00"},
        {"Output just below 0 dB shows +0.00, never -0.00", output, 0.4999, u"+0.00"},
        {"Output at plain -0.006 keeps its minus sign", output, normalized(output, -0.006), u"-0.01"},
        {"Output 0 shows -18.00", output, 0.0, u"-18.00"},
        {"Output 1 shows +18.00", output, 1.0, u"+18.00"},
        {"Output NaN shows -18.00 like 0", output, nan, u"-18.00"},
        {"Colour 0.5 shows the voicing name Warm", colour, 0.5, u"Warm"},
        {"Colour NaN shows Round", colour, nan, u"Round"},
        {"Tone 0.25 shows -50.00 with no %", tone, 0.25, u"-50.00"},
        {"Tone just below centre shows 0.00, never -0.00", tone, 0.49999, u"0.00"},
        {"Tone 1 shows 100.00 without a plus sign", tone, 1.0, u"100.00"},
        {"Low Guard 0.333 shows 33.30", lowGuard, 0.333, u"33.30"},
        {"Compensate 0.5 shows On", compensate, 0.5, u"On"},
        {"Bypass 0.4999 shows Off", bypass, 0.4999, u"Off"},
        {"Oversampling 0.5 shows 4: 1.5 rounds up", oversampling, 0.5, u"4"},
        {"Oversampling 1.5 shows 8", oversampling, 1.5, u"8"},
        {"Oversampling -0.1 shows 1", oversampling, -0.1, u"1"},
        {"Oversampling NaN shows 1", oversampling, nan, u"1"},
        {"Oversampling 1/3 shows 2 with no x appended", oversampling, 1.0 / 3.0, u"2"},
        {"Low Cut switch 1 shows On", lowCut, 1.0, u"On"},
        {"High Cut switch 0 shows Off", highCut, 0.0, u"Off"},
        {"Low Mix 1 shows 100.00", lowMix, 1.0, u"100.00"},
        {"Mid Mix 0 shows 0.00", midMix, 0.0, u"0.00"},
        {"High Mix 0.456 shows 45.60", highMix, 0.456, u"45.60"},
        {"Boost 0.5 shows 6.00 without the readout's plus sign", boost, 0.5, u"6.00"},
        {"Cutoff Edit Target 0.5 shows High Cut", cutoffEditTarget, 0.5, u"High Cut"},
        {"Cutoff Edit Target 1 shows Legacy Both", cutoffEditTarget, 1.0, u"Legacy Both"},
        {"Low Cut Frequency of the legacy switch shows 80.00 Hz", lowCutFrequency, 0.3324299536396592,
         u"80.00"},
        {"Low Cut Frequency 0 shows 0.00, not Off", lowCutFrequency, 0.0, u"0.00"},
        {"Low Cut Frequency 1 shows 1000.00 in Hz, not kHz", lowCutFrequency, 1.0, u"1000.00"},
        {"High Cut Frequency 0.025 shows 20000.00", highCutFrequency, 0.025, u"20000.00"},
        {"High Cut Frequency 0.0249 is off and shows 0.00", highCutFrequency, 0.0249, u"0.00"},
    };
    // A non-fatal check, so one wrong text does not hide the rows after it; the case name tells
    // which row failed.
    for (const auto& c : cases) EXPECT_EQ(hostText(c.param, c.value), c.want) << c.name;
}

// Has to stay larger than the biggest capacity in the table below, which is 10, or there would be
// no filler left to show a write past the end.
constexpr int guardedSize = 16;

// Tells two kinds of refusal apart: an empty expected text means the call must still have stored a
// terminator, while a null pointer means it had no room for even that and must leave the buffer
// alone.
struct CapacityCase {
    const char* name;
    Param param;
    double value;
    int capacity;
    int want;                // the returned count, or -1 for a refusal
    const char16_t* buffer;  // what the buffer then holds, or nullptr when it must stay untouched
};

// Every call gets guardedSize characters pre-filled with '#'; nothing at or past capacity may change.
TEST(HostValueTextCapacity, NeverWritesPastCapacityAndRefusesTextsThatDoNotFit) {
    // The capacity includes the NUL, the returned count does not. "6.60" is 4 units, so 5 is just
    // enough and 4 is refused; the sign makes "+0.00" need 6. Colour at 4/6 is "Transistor", 10
    // letters, so a capacity of 10 is one short. Even the single digit "8" needs 2, which is why
    // capacity 1 is refused.
    const CapacityCase cases[] = {
        {"number plus NUL exactly fills the buffer", drive, 0.22, 5, 4, u"6.60"},
        {"number with no room for its NUL is refused", drive, 0.22, 4, -1, u""},
        {"Output sign counts toward the length", output, 0.5, 5, -1, u""},
        {"Output plus NUL exactly fills the buffer", output, 0.5, 6, 5, u"+0.00"},
        {"name too long is refused with an empty string", colour, 4.0 / 6.0, 10, -1, u""},
        {"capacity 1 holds only the empty string", oversampling, 1.0, 1, -1, u""},
        {"capacity 0 writes nothing", drive, 0.5, 0, -1, nullptr},
        {"negative capacity writes nothing", drive, 0.5, -4, -1, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh, refilled buffer for each row, so text left by one case cannot pass for the
        // result of the next.
        std::array<char16_t, guardedSize> buffer{};
        buffer.fill(u'#');
        EXPECT_EQ(hostValueText(c.param, c.value, buffer.data(), c.capacity), c.want) << c.name;
        if (c.buffer != nullptr) {
            EXPECT_EQ(std::u16string(buffer.data()), c.buffer) << c.name << ": text";
        } else {
            // With a capacity of zero or less not even a terminator may be stored, so the first
            // filler character must survive.
            EXPECT_EQ(buffer[0], u'#') << c.name << ": first character";
        }
        // The max turns a negative capacity into a start at index 0; without it the loop would
        // index before the array. With capacity 4 it checks units 4 to 15.
        for (int i = std::max(c.capacity, 0); i < guardedSize; ++i)
            EXPECT_EQ(buffer[i], u'#') << c.name << ": character " << i << " past capacity";
    }
}

// The capacity is ample here, so the refusal can come from nothing but the null pointer.
TEST(HostValueTextCapacity, NullBufferIsRefused) { EXPECT_EQ(hostValueText(drive, 0.5, nullptr, 64), -1); }

// Extreme doubles never print more than the plain range allows.
TEST(HostValueTextCapacity, ExtremeValuesFitTheHostBuffer) {
    // Covers NaN, both infinities, huge finite values of either sign, a subnormal and negative
    // zero. Printed without clamping, the largest double alone would need over 300 digits, far
    // more than the 128 units offered.
    const double values[] = {nan, inf, -inf, std::numeric_limits<double>::max(), -1e300, 1e-320, -0.0};
    for (const Param param : allParams)
        for (const double v : values) {
            std::array<char16_t, 128> buffer{};
            // At least 1 rules out both a refusal, which is -1, and an empty text. The shortest
            // valid texts are single digits, such as "1" for Oversampling.
            EXPECT_GE(hostValueText(param, v, buffer.data(), 128), 1) << "param " << param << " value " << v;
        }
}

// An empty optional under a readable name, so a table row can state that the text must be
// rejected.
constexpr std::optional<double> refused;

// The expected value is normalized, not in the parameter's unit: 12 typed for Drive is listed as
// 0.4, from 12 / 30.
struct ParseCase {
    const char* name;
    Param param;
    std::u16string_view text;
    std::optional<double> want;
};

// For failure messages only. to_string keeps six decimals, so two values that differ by less can
// look the same in the output.
std::string describe(const std::optional<double>& value) {
    return value ? std::to_string(*value) : std::string("refused");
}

// The number is read first, then clamped and normalized. "0x1.8P1" is 1.5 times 2, so 3 dB of
// Drive's 30, or 0.1. Overflow is judged on the whole number, not the exponent: "0.0001e310" is
// 1e306, finite and clamped to 1, while "1000e306" is 1e309, beyond a double, and refused.
// Underflow counts as zero, which for Output is 18 / 36, or 0.5.
TEST(ParseTypedValue, ReadsEveryAcceptedFormAndRefusesTheRest) {
    // Cut percentages map 1 to 100 onto 0.025 to 1; zero or less is off, and 0.5% is raised to 1%.
    // Frequencies move along a logarithm: 80 Hz on the low cut's 25 to 1000 Hz is 0.025 + 0.975 *
    // ln(3.2) / ln(40), about 0.3324. A number typed for Oversampling is the factor, not the step
    // index that hostPlain uses: 4 means step 2 of 3, or 2/3.
    const ParseCase cases[] = {
        // Cut frequencies: name, kHz, Hz, percent of travel, bare Hz.
        {"12 kHz for High Cut Frequency is the legacy 12 kHz point", highCutFrequency, u"12 kHz",
         0.24130253087594747},
        {"kHz directly after the number is read", highCutFrequency, u"12kHz", 0.24130253087594747},
        {"the unit ignores case", highCutFrequency, u"12 KHZ", 0.24130253087594747},
        {"off in lower case is the cut switched off", highCutFrequency, u"off", 0.0},
        {"OFF in upper case is the cut switched off", lowCutFrequency, u"OFF", 0.0},
        {"1% is the mildest cut", highCutFrequency, u"1%", 0.025},
        {"100 % is the strongest cut", highCutFrequency, u"100 %", 1.0},
        {"0% switches the cut off", highCutFrequency, u"0%", 0.0},
        {"a negative percentage switches the cut off", lowCutFrequency, u"-5%", 0.0},
        {"0.5% is clamped up to the mildest cut", lowCutFrequency, u"0.5%", 0.025},
        {"250% is clamped to the strongest cut", lowCutFrequency, u"250%", 1.0},
        {"80 Hz for Low Cut Frequency is the legacy 80 Hz point", lowCutFrequency, u"80 Hz",
         0.3324299536396592},
        {"a bare number is read in Hz", lowCutFrequency, u"80", 0.3324299536396592},
        {"a bare 0 is the cut switched off", lowCutFrequency, u"0", 0.0},
        {"1 kHz for the low cut is its top", lowCutFrequency, u"1 kHz", 1.0},
        {"12 kHz extra is refused: the rest must be the unit alone", highCutFrequency, u"12 kHz extra",
         refused},
        {"a unit with a trailing space is refused", highCutFrequency, u"12 kHz ", refused},
        {"MHz is not a unit", highCutFrequency, u"12 MHz", refused},
        {"Off followed by text is refused", highCutFrequency, u"Off now", refused},
        {"a unit without a number is refused", highCutFrequency, u"kHz", refused},
        // Oversampling: a times sign directly after the number.
        {"4x is 4 times", oversampling, u"4x", 2.0 / 3.0},
        {"4X is 4 times", oversampling, u"4X", 2.0 / 3.0},
        {"4 followed by the multiplication sign is 4 times", oversampling, u"4\u00D7", 2.0 / 3.0},
        {"a bare 4 is 4 times", oversampling, u"4", 2.0 / 3.0},
        {"4 x with a gap before the x is refused", oversampling, u"4 x", refused},
        {"4xx is refused", oversampling, u"4xx", refused},
        {"x alone is refused", oversampling, u"x", refused},
        {"2.9 still selects 2x", oversampling, u"2.9", 1.0 / 3.0},
        {"16x selects 8x", oversampling, u"16x", 1.0},
        {"0x without hex digits is the number 0 followed by x", oversampling, u"0x", 0.0},
        // Named lists.
        {"tape in lower case is voicing 2", colour, u"tape", 1.0 / 3.0},
        {"TRANSISTOR in upper case is voicing 4", colour, u"TRANSISTOR", 4.0 / 6.0},
        {"the voicing number 5 is Diode", colour, u"5", 5.0 / 6.0},
        {"a voicing number rounds to the nearest voicing", colour, u"2.6", 0.5},
        {"a voicing number above 6 is clamped to Edge", colour, u"9", 1.0},
        {"an unknown voicing name is refused", colour, u"Fuzz", refused},
        {"a voicing name with a trailing space is refused", colour, u"Tape ", refused},
        {"ON in upper case switches Bypass on", bypass, u"ON", 1.0},
        {"off switches Compensate off", compensate, u"off", 0.0},
        {"a number 0.7 switches on", bypass, u"0.7", 1.0},
        {"a number 0.2 switches off", lowCut, u"0.2", 0.0},
        {"Yes is not a switch name", bypass, u"Yes", refused},
        {"high cut in lower case is target 0.5", cutoffEditTarget, u"high cut", 0.5},
        {"Legacy Both is target 1", cutoffEditTarget, u"Legacy Both", 1.0},
        {"Low Cut is target 0", cutoffEditTarget, u"Low Cut", 0.0},
        {"the target number 2 is Legacy Both", cutoffEditTarget, u"2", 1.0},
        // Plain numbers only.
        {"12 for Drive is 12 dB", drive, u"12", 0.4},
        {"12 dB for Drive is refused: no unit is read", drive, u"12 dB", refused},
        {"a trailing space after the number is skipped", drive, u"12 ", 0.4},
        {"a trailing tab after the number is skipped", drive, u"12\t", 0.4},
        {"a trailing newline is not skipped", drive, u"12\n", refused},
        {"leading spaces before the number are skipped", drive, u"   12", 0.4},
        {"leading tab and newline before the number are skipped", drive, u"\t\n 12", 0.4},
        {"a negative Output number is below 0 dB", output, u"-6", 1.0 / 3.0},
        {"+6 for Output is above 0 dB", output, u"+6", 2.0 / 3.0},
        {"-0 for Output is 0 dB", output, u"-0", 0.5},
        {"an Output number beyond +18 is clamped to 1", output, u"40", 1.0},
        {"an Output unit is refused", output, u"-6 dB", refused},
        {"a Tone percent sign is refused", tone, u"50%", refused},
        {"a Tone number is read", tone, u"50", 0.75},
        {"a Low Mix percent sign is refused", lowMix, u"50 %", refused},
        {"a Mid Mix number is read", midMix, u"25", 0.25},
        {"a Boost unit is refused", boost, u"6 dB", refused},
        {"a Boost number is read", boost, u"6", 0.5},
        {"a Legacy Wet Blend number is read", legacyWetBlend, u"50", 0.5},
        {"a Low Guard number is read", lowGuard, u"100", 1.0},
        // Number forms as the C runtime reads them.
        {"a leading dot is a number", drive, u".5", 0.5 / 30.0},
        {"a trailing dot is a number", drive, u"15.", 0.5},
        {"an exponent is read", drive, u"1.5e1", 0.5},
        {"an upper-case exponent with sign is read", drive, u"150E-1", 0.5},
        {"an exponent without digits is not consumed", drive, u"15e", refused},
        {"an exponent sign without digits is not consumed", drive, u"15e+", refused},
        {"a hexadecimal float is read", drive, u"0x1p3", 8.0 / 30.0},
        {"a hexadecimal fraction is read", drive, u"0X1.8P1", 0.1},
        {"a hexadecimal number without exponent is read", drive, u"0xF", 0.5},
        {"a huge number below overflow is finite and clamped", drive, u"1e300", 1.0},
        {"an underflowing number is zero", output, u"1e-999", 0.5},
        {"an exponent too large to count is still an overflow", drive, u"1e99999999999999999999", refused},
        {"an exponent too small to count is still an underflow", output, u"-1e-99999999999999999999", 0.5},
        {"zero with a huge exponent is zero", output, u"0e99999", 0.5},
        {"leading fraction zeros keep a large number finite", output, u"0.0001e310", 1.0},
        {"whole digits count toward an overflow", drive, u"1000e306", refused},
        {"a hexadecimal underflow is zero", output, u"0x1p-99999", 0.5},
        {"a fraction that underflows is zero", output, u"0.05e-999", 0.5},
        {"a fraction that overflows is refused", drive, u".05e999", refused},
        {"a comma is not a decimal point", drive, u"1,5", refused},
        {"two signs are refused", drive, u"+-1", refused},
        {"a sign alone is refused", drive, u"-", refused},
        {"a dot alone is refused", drive, u".", refused},
        {"full-width digits are not digits", drive, u"\uFF11\uFF12", refused},
        // Text that is no number at all.
        {"empty text is refused", drive, u"", refused},
        {"spaces only are refused", drive, u"    ", refused},
        {"nan is a number that is not finite", drive, u"nan", refused},
        {"NaN with a payload is refused", drive, u"NaN(1)", refused},
        {"inf is a number that is not finite", drive, u"inf", refused},
        {"-Infinity is refused", output, u"-Infinity", refused},
        {"INF for a cut frequency is refused before its unit is looked at", lowCutFrequency, u"INF Hz",
         refused},
        {"1e999 overflows and is refused", drive, u"1e999", refused},
        {"a hexadecimal overflow is refused", drive, u"0x1p99999", refused},
        {"Off for a continuous parameter is refused", drive, u"Off", refused},
        {"a lone surrogate is refused", drive, u"\xD800", refused},
    };
    for (const auto& c : cases) {
        // Whether there is a value is settled first and fatally, because the comparison below
        // dereferences both optionals. The first mismatch therefore ends this test and later rows
        // are not run.
        const auto got = parseTypedValue(c.param, c.text);
        ASSERT_EQ(got.has_value(), c.want.has_value())
            << c.name << " ('" << narrow(c.text) << "' gave " << describe(got) << ")";
        // Nothing is left to compare when the text was refused, as the assertion above has shown
        // that a refusal was expected.
        if (got) { EXPECT_NEAR(*got, *c.want, 1e-12) << c.name << " ('" << narrow(c.text) << "')"; }
    }
}

// Owns its text, unlike ParseCase: these strings are joined at run time, and a view of such a
// temporary would dangle once the table is built.
struct LongTextCase {
    const char* name;
    Param param;
    std::u16string text;
    std::optional<double> want;
};

// Padding that moves a number toward the length limit without changing its value, since leading
// spaces are skipped before a number.
std::u16string spaces(std::size_t n) { return std::u16string(n, u' '); }

// Only the first 127 units of a typed text count, and a NUL ends it, as in the host's C string.
TEST(ParseTypedValue, ReadsOnlyTheFirst127UnitsAndStopsAtANul) {
    // With 125 spaces "12" fills units 126 and 127 and reads as 12 / 30; with 126 only the "1" is
    // left, giving 1 / 30. The cut also hides " dB", which would otherwise be refused. The strings
    // holding a NUL pass their length, because the constructor would otherwise stop there, and the
    // literal is split so that the digits are not taken into an octal escape. The 200 fives read
    // as 0.5555... percent, or 0.00555...
    const LongTextCase cases[] = {
        {"a number ending at unit 127 is read whole", drive, spaces(125) + u"12", 0.4},
        {"a number crossing unit 127 is cut there", drive, spaces(126) + u"12", 1.0 / 30.0},
        {"a unit past unit 127 is never seen", drive, spaces(125) + u"12 dB", 0.4},
        {"a number entirely past unit 127 leaves only spaces", drive, spaces(127) + u"12", refused},
        {"a name crossing unit 127 is refused", colour, spaces(125) + u"Tape", refused},
        {"a NUL ends the text before a trailing unit", drive, std::u16string(u"12\0dB", 5), 0.4},
        {"a NUL first leaves empty text", drive,
         std::u16string(u"\0"
                        u"12",
                        3),
         refused},
        {"a very long run of digits is read", lowMix, u"0." + std::u16string(200, u'5'),
         0.0055555555555555558},
    };
    for (const auto& c : cases) {
        const auto got = parseTypedValue(c.param, c.text);
        // Fatal for the same reason as in the table of short texts: the values are dereferenced
        // next.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name << " (gave " << describe(got) << ")";
        if (got) { EXPECT_NEAR(*got, *c.want, 1e-12) << c.name; }
    }
}

// Whatever the host's text says, reading it back lands on the same value within the text's precision.
TEST(ParseTypedValue, ReadsBackTheHostTextOfEveryContinuousParameter) {
    // Two decimals of the plain value: half a hundredth over the plain span, in normalized units.
    const struct {
        Param param;
        // The cut frequencies need their own bounds because their scale is logarithmic. The low
        // cut is worst at 25 Hz, where 0.005 Hz moves the position by about 5e-5; the high cut is
        // worst at 2000 Hz, with about 1e-6.
        double tolerance;
    } continuous[] = {
        {drive, 0.005 / 30},     {legacyWetBlend, 0.005 / 100}, {output, 0.005 / 36},
        {tone, 0.005 / 200},     {lowGuard, 0.005 / 100},       {lowMix, 0.005 / 100},
        {midMix, 0.005 / 100},   {highMix, 0.005 / 100},        {boost, 0.005 / 12},
        {lowCutFrequency, 1e-4}, {highCutFrequency, 1e-5},
    };
    for (const auto& [param, tolerance] : continuous) {
        const bool cut = param == lowCutFrequency || param == highCutFrequency;
        // Both ends are included, so 401 positions are tried, and step 10 lands exactly on 0.025,
        // the first position where a cut is on.
        for (int step = 0; step <= 400; ++step) {
            const double value = step / 400.0;
            const std::u16string text = hostText(param, value);
            const auto back = parseTypedValue(param, text);
            ASSERT_TRUE(back.has_value())
                << "param " << param << " could not read its own '" << narrow(text) << "'";
            // Positions under 0.025 all print "0.00" for a cut, so the text cannot tell them apart
            // and reading it back gives 0. Steps 1 to 9 are such positions.
            const double want = cut && value < 0.025 ? 0.0 : value;
            // The small extra allowance matters because rounding can use up the whole tolerance:
            // Drive at 1/400 is 0.075 dB, and either two-decimal text is 0.005 away.
            EXPECT_NEAR(*back, want, tolerance + 1e-12)
                << "param " << param << " at " << value << " via '" << narrow(text) << "'";
        }
    }
}

// Stepped parameters come back exactly on their steps.
TEST(ParseTypedValue, ReadsBackTheHostTextOfEverySteppedValue) {
    // The count is the number of intervals, so a parameter has one more setting than its entry: 3
    // for Oversampling covers the factors 1, 2, 4 and 8.
    const struct {
        Param param;
        int steps;
    } stepped[] = {{colour, 6},  {compensate, 1},   {bypass, 1},          {lowCut, 1},
                   {highCut, 1}, {oversampling, 3}, {cutoffEditTarget, 2}};
    for (const auto& s : stepped)
        for (int k = 0; k <= s.steps; ++k) {
            const double value = static_cast<double>(k) / s.steps;
            // Named parameters come back through their names and Oversampling through its bare
            // factor, so this loop exercises both ways of reading a step. For Oversampling, k = 2
            // is 2/3, prints "4" and must read as 2/3 again.
            const std::u16string text = hostText(s.param, value);
            const auto back = parseTypedValue(s.param, text);
            ASSERT_TRUE(back.has_value())
                << "param " << s.param << " could not read '" << narrow(text) << "'";
            // Allows just a few units in the last place, far tighter than the continuous test,
            // because rounding the text loses nothing when the value sits on a step.
            EXPECT_DOUBLE_EQ(*back, value) << "param " << s.param << " via '" << narrow(text) << "'";
        }
}

}  // namespace
}  // namespace saturate
