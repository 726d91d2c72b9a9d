/*
 * Checks the text that valueText gives for a parameter at a normalized value, and what it does
 * with a buffer that is too small or null. The table of readings goes through textOf, which
 * supplies 64 characters of room and compares the returned count with the text. The capacity table
 * calls valueText directly on a buffer filled with '#', so that each character written past the
 * limit is visible. In both, a negative result means a refusal.
 */
#include "params/parameters.h"
#include "tests/params/param_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace saturate {
namespace {

// NaN compares false with every number, so a clamp made of comparisons may let it through. The
// cases expect the text of the low end of the range instead.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Infinity is not treated as a large number: Colour at 1.2 clamps to Edge, while +inf reads Round,
// as NaN does.
constexpr double inf = std::numeric_limits<double>::infinity();

// The display text, or "<refused>" when valueText declines; also checks that the count matches the text.
std::u16string textOf(Param param, double a) {
    std::array<char16_t, 64> buffer{};
    // Replaces the zeros from the initialiser, so the terminator that ends the text below has to
    // come from valueText.
    buffer.fill(u'#');
    const int written = valueText(param, a, buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) return u"<refused>";
    const std::u16string text(buffer.data());
    // The count leaves out the NUL: "7 dB" returns 4.
    EXPECT_EQ(static_cast<std::size_t>(written), text.size()) << "count of characters written";
    return text;
}

// The view in `want` refers to string literals, which live as long as the program.
struct TextCase {
    const char* name;
    Param param;
    double a;
    std::u16string_view want;
};

// The continuous readings follow a linear range: Drive 0.22 * 30 = 6.6 rounds to 7, and Output
// 0.75 gives -18 + 36 * 0.75 = +9.00. The sign depends on the rounded value, not the raw one:
// Output 0.4999 is -0.0036 dB, which rounds to zero and so reads +0.00, while -0.006 rounds to
// -0.01 and keeps its minus. Tone 0.4985 is -0.3% and reads 0%.
TEST(ValueText, ReadsEveryParameterWithItsFormatUnitAndName) {
    // Choices scale by their number minus one and round halves up. Colour has seven, so 1/12 * 6 =
    // 0.5 gives index 1, Tube. Oversampling has four, so 0.5 * 3 = 1.5 gives index 2, 4x. Cutoff
    // Edit Target has three, so 0.24 * 2 = 0.48 stays at Low Cut and 0.25 moves on to High Cut.
    const TextCase cases[] = {
        {"Drive 0.22 reads 6.6 rounded to no decimals", drive, 0.22, u"7 dB"},
        {"Drive 0 reads 0 dB", drive, 0.0, u"0 dB"},
        {"Drive 1 reads 30 dB", drive, 1.0, u"30 dB"},
        {"Drive NaN is sanitised to 0 dB", drive, nan, u"0 dB"},
        {"Legacy Wet Blend 0.5 reads 50% with no space", legacyWetBlend, 0.5, u"50%"},
        {"Output 0.5 reads +0.00 dB with a plus sign", output, 0.5, u"+0.00 dB"},
        {"Output 0.4999 (-0.0036 dB) reads +0.00 dB, never -0.00", output, 0.4999, u"+0.00 dB"},
        {"Output 0.5001 (+0.0036 dB) reads +0.00 dB", output, 0.5001, u"+0.00 dB"},
        {"Output at plain -0.006 dB still shows its minus sign", output, normalized(output, -0.006),
         u"-0.01 dB"},
        {"Output at plain +0.006 dB reads +0.01 dB", output, normalized(output, 0.006), u"+0.01 dB"},
        {"Output 0 reads -18.00 dB", output, 0.0, u"-18.00 dB"},
        {"Output 1 reads +18.00 dB", output, 1.0, u"+18.00 dB"},
        {"Output 0.75 reads +9.00 dB", output, 0.75, u"+9.00 dB"},
        {"Colour 0 reads Round", colour, 0.0, u"Round"},
        {"Colour 1/12 reads Tube: the half rounds up", colour, 1.0 / 12.0, u"Tube"},
        {"Colour 2/6 reads Tape", colour, 2.0 / 6.0, u"Tape"},
        {"Colour 0.5 reads Warm", colour, 0.5, u"Warm"},
        {"Colour 4/6 reads Transistor", colour, 4.0 / 6.0, u"Transistor"},
        {"Colour 5/6 reads Diode", colour, 5.0 / 6.0, u"Diode"},
        {"Colour 1 reads Edge", colour, 1.0, u"Edge"},
        {"Colour 1.2 reads Edge", colour, 1.2, u"Edge"},
        {"Colour -0.1 reads Round", colour, -0.1, u"Round"},
        {"Colour NaN reads Round", colour, nan, u"Round"},
        {"Colour +inf reads Round, not Edge", colour, inf, u"Round"},
        {"Tone 0.25 reads -50% with its sign", tone, 0.25, u"-50%"},
        {"Tone 0.5 reads 0%", tone, 0.5, u"0%"},
        {"Tone just below centre reads 0%, never -0%", tone, 0.4985, u"0%"},
        {"Tone 0 reads -100%", tone, 0.0, u"-100%"},
        {"Tone 1 reads 100% without a plus sign", tone, 1.0, u"100%"},
        {"Low Guard 0.333 reads 33%", lowGuard, 0.333, u"33%"},
        {"Compensate 0.5 reads On", compensate, 0.5, u"On"},
        {"Compensate 0.4999 reads Off", compensate, 0.4999, u"Off"},
        {"Compensate NaN reads Off", compensate, nan, u"Off"},
        {"Bypass 1 reads On", bypass, 1.0, u"On"},
        {"Bypass 0 reads Off", bypass, 0.0, u"Off"},
        {"Oversampling NaN reads 1x", oversampling, nan, u"1x"},
        {"Oversampling 0 reads 1x", oversampling, 0.0, u"1x"},
        {"Oversampling -1 reads 1x", oversampling, -1.0, u"1x"},
        {"Oversampling 1/3 reads 2x", oversampling, 1.0 / 3.0, u"2x"},
        {"Oversampling 0.5 reads 4x: 1.5 rounds up", oversampling, 0.5, u"4x"},
        {"Oversampling 2/3 reads 4x", oversampling, 2.0 / 3.0, u"4x"},
        {"Oversampling 1 reads 8x", oversampling, 1.0, u"8x"},
        {"Oversampling 1.5 reads 8x", oversampling, 1.5, u"8x"},
        {"Low Cut switch 0.5 reads On", lowCut, 0.5, u"On"},
        {"High Cut switch 0.2 reads Off", highCut, 0.2, u"Off"},
        {"Low Mix 1 reads 100%", lowMix, 1.0, u"100%"},
        {"Mid Mix 0 reads 0%", midMix, 0.0, u"0%"},
        {"High Mix 0.456 reads 46%", highMix, 0.456, u"46%"},
        {"Boost 0 reads +0.0 dB with a plus sign", boost, 0.0, u"+0.0 dB"},
        {"Boost 0.5 reads +6.0 dB", boost, 0.5, u"+6.0 dB"},
        {"Boost 1 reads +12.0 dB", boost, 1.0, u"+12.0 dB"},
        {"Boost 2 is clamped to +12.0 dB", boost, 2.0, u"+12.0 dB"},
        {"Boost NaN reads +0.0 dB", boost, nan, u"+0.0 dB"},
        {"Cutoff Edit Target 0 reads Low Cut", cutoffEditTarget, 0.0, u"Low Cut"},
        {"Cutoff Edit Target 0.24 reads Low Cut", cutoffEditTarget, 0.24, u"Low Cut"},
        {"Cutoff Edit Target 0.25 reads High Cut: the half rounds up", cutoffEditTarget, 0.25, u"High Cut"},
        {"Cutoff Edit Target 0.5 reads High Cut", cutoffEditTarget, 0.5, u"High Cut"},
        {"Cutoff Edit Target 0.75 reads Legacy Both", cutoffEditTarget, 0.75, u"Legacy Both"},
        {"Cutoff Edit Target 1 reads Legacy Both", cutoffEditTarget, 1.0, u"Legacy Both"},
        {"Low Cut Frequency 0 reads Off", lowCutFrequency, 0.0, u"Off"},
        {"Low Cut Frequency 0.0249 reads Off", lowCutFrequency, 0.0249, u"Off"},
        {"Low Cut Frequency 0.025 reads 25 Hz", lowCutFrequency, 0.025, u"25 Hz"},
        {"Low Cut Frequency of the legacy switch reads 80 Hz", lowCutFrequency, 0.3324299536396592, u"80 Hz"},
        {"Low Cut Frequency 1 reads 1.00 kHz, not 1000 Hz", lowCutFrequency, 1.0, u"1.00 kHz"},
        {"High Cut Frequency 0 reads Off", highCutFrequency, 0.0, u"Off"},
        {"High Cut Frequency 0.025 reads 20.00 kHz", highCutFrequency, 0.025, u"20.00 kHz"},
        {"High Cut Frequency of the legacy switch reads 12.00 kHz", highCutFrequency, 0.24130253087594747,
         u"12.00 kHz"},
        {"High Cut Frequency 1 reads 2.00 kHz", highCutFrequency, 1.0, u"2.00 kHz"},
    };
    // The frequency texts fit a geometric sweep over 0.025 to 1, with Off below it. For the low
    // cut, (0.33243 - 0.025) / 0.975 is about 0.3153, and 25 Hz * 40^0.3153 is about 80 Hz. The
    // high cut runs downwards, from 20 kHz to 2 kHz.
    for (const auto& c : cases) EXPECT_EQ(textOf(c.param, c.a), c.want) << c.name;
}

// Larger than the biggest capacity in the table, 11, so at least five guard characters remain
// behind it.
constexpr int guardedSize = 16;

struct CapacityCase {
    const char* name;
    Param param;
    double a;
    int capacity;
    int want;                // the returned count, or -1 for a refusal
    const char16_t* buffer;  // what the buffer then holds, or nullptr when it must stay untouched
};

// Every call gets a buffer of guardedSize characters pre-filled with '#'; nothing at or past capacity may
// change.
TEST(ValueTextCapacity, NeverWritesPastCapacityAndRefusesTextsThatDoNotFit) {
    // The capacity must include the NUL: "Transistor" has 10 characters, so 11 is enough and 10 is
    // refused. A refusal with a capacity of at least 1 leaves an empty string rather than a cut
    // text, so a caller that ignores the result shows nothing misleading. With zero or negative
    // capacity there is no room even for that NUL.
    const CapacityCase cases[] = {
        {"text plus NUL exactly fills the buffer", drive, 0.22, 5, 4, u"7 dB"},
        {"no room for the NUL is a refusal", drive, 0.22, 4, -1, u""},
        {"unit text cut off is a refusal", drive, 0.22, 3, -1, u""},
        {"name one character too long is a refusal", colour, 4.0 / 6.0, 10, -1, u""},
        {"name with room for its NUL is written", colour, 4.0 / 6.0, 11, 10, u"Transistor"},
        {"Output text plus NUL exactly fills the buffer", output, 0.5, 9, 8, u"+0.00 dB"},
        {"Output one short is a refusal", output, 0.5, 8, -1, u""},
        {"capacity 1 holds only the empty string", bypass, 1.0, 1, -1, u""},
        {"capacity 0 writes nothing", bypass, 1.0, 0, -1, nullptr},
        {"negative capacity writes nothing", bypass, 1.0, -3, -1, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh buffer for each case keeps the text of an earlier one from passing as the
        // current result.
        std::array<char16_t, guardedSize> buffer{};
        buffer.fill(u'#');
        EXPECT_EQ(valueText(c.param, c.a, buffer.data(), c.capacity), c.want) << c.name;
        if (c.buffer != nullptr) {
            EXPECT_EQ(std::u16string(buffer.data()), c.buffer) << c.name << ": text";
        } else {
            EXPECT_EQ(buffer[0], u'#') << c.name << ": first character";
        }
        // Negative capacities start at index 0, so the whole buffer is checked; -3 itself would be
        // an invalid index.
        for (int i = std::max(c.capacity, 0); i < guardedSize; ++i)
            EXPECT_EQ(buffer[i], u'#') << c.name << ": character " << i << " past capacity";
    }
}

// The stated capacity of 64 would be ample, so only the null pointer can cause the refusal.
TEST(ValueTextCapacity, NullBufferIsRefused) { EXPECT_LT(valueText(drive, 0.5, nullptr, 64), 0); }

}  // namespace
}  // namespace saturate
