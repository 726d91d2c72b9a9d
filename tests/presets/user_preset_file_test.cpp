/*
 * Checks the preset file format in both directions: which bytes the writer produces and which
 * bytes the reader accepts. Fixed byte tables and hand-built float lists serve as the reference,
 * so an error that writer and reader share still shows. The version and broken-file tests run the
 * same bytes through decoding from memory and loading from disk, which must agree. Bypass and
 * Oversampling have slots in the file but belong to the caller, so several tests give them values
 * that differ from the file's.
 */
#include "presets/user_preset_file.h"
#include "tests/params/param_print.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace saturate {
namespace {

using test::presetBytes;
using test::readBytes;
using test::stored;
using test::writeBytes;

// The float forms go into raw file images, the double forms into parameter values handed to the
// writer.
constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
constexpr float infF = std::numeric_limits<float>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// Normalized positions that migration must produce for an old switch that was on. They are
// compared exactly as doubles and do not pass through stored(), because the old file holds only
// the switch and not the frequency.
constexpr double lowCut80Hz = 0.3324299536396592;
constexpr double highCut12kHz = 0.24130253087594747;

// A set whose every entry differs from the defaults, to see what a load changes.
ParamSet distinctValues() {
    ParamSet values{};
    // Multiples of 1/32 are exact in a float, so storing them loses nothing: the first entry is
    // 0.03125 and the eighteenth 0.5625, all within 0 to 1.
    for (int i = 0; i < paramCount; ++i) values[i] = 0.03125 * (i + 1);
    return values;
}

void expectSame(const ParamSet& got, const ParamSet& want, const std::string& label) {
    // The comparison is exact, with no tolerance, so expected values that come from a file must go
    // through stored() first. EXPECT rather than ASSERT lets one run report all differing indices.
    for (const Param i : allParams) EXPECT_EQ(got[i], want[i]) << label << ", index " << i;
}

// The floats of a version "4" file holding `values` as the writer stores them.
std::vector<float> currentFloats(const ParamSet& values) {
    std::vector<float> floats(values.begin(), values.end());
    // The two caller-owned values keep their place in the file, so the later slots do not shift;
    // the writer fills them with 0.
    floats[slot(bypass)] = 0.0f;
    floats[slot(oversampling)] = 0.0f;
    return floats;
}

class UserPresetFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's files, and
    // the folder is removed even when an ASSERT ends the test early.
    test::TempFolder folder;
};

TEST_F(UserPresetFile, SavesTheDefaultsAsExactlyTheseEightyBytes) {
    ParamSet values = defaults;
    values[bypass] = 1.0;        // never stored
    values[oversampling] = 1.0;  // never stored
    const std::vector<std::uint8_t> want{
        'V',  'S',  'P',  'S',  'E',  'T',  '0',  '4',   // magic and version
        0xAE, 0x47, 0x61, 0x3E, 0x00, 0x00, 0x80, 0x3F,  // Drive 0.22f, Legacy Wet Blend 1
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,  // Output 0.5, Colour 0
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,  // Tone 0.5, Low Guard 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // Compensate 0, Bypass 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // Oversampling 0, Low Cut 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // High Cut 0, Low Mix 1
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,  // Mid Mix 1, High Mix 1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // Boost 0, Cutoff Edit Target 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // both cut frequencies off
    };
    // Eight header bytes and eighteen floats of four bytes: 8 + 18 * 4 = 80.
    ASSERT_EQ(want.size(), userPresetFileSize);

    const auto file = folder / "Defaults.vantorixpreset";
    ASSERT_TRUE(saveUserPreset(file, values, false));
    EXPECT_EQ(readBytes(file), want);
    // The encoder is checked against the same table as the file on disk, so the two ways of
    // writing cannot drift apart.
    const auto encoded = encodeUserPreset(values);
    EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), want);
    EXPECT_TRUE(std::equal(userPresetMagic.begin(), userPresetMagic.end(), want.begin()));
}

TEST_F(UserPresetFile, SanitisesEachValueBeforeStoringIt) {
    // Values that are not finite become 0, whatever their sign, while finite ones are clamped: 1.5
    // gives 1, but +inf gives 0 and not 1. An ordinary value is only rounded to float, so 0.3
    // reads back as about 0.300000012.
    struct Case {
        const char* name;
        double value;
        double want;
    };
    const Case cases[] = {
        {"NaN is stored as 0", nan, 0.0},   {"+inf is stored as 0", inf, 0.0},
        {"-inf is stored as 0", -inf, 0.0}, {"-0.2 is stored as 0", -0.2, 0.0},
        {"1.5 is stored as 1", 1.5, 1.0},   {"0.3 is stored as the float", 0.3, stored(0.3)},
    };
    for (const auto& c : cases) {
        ParamSet values = defaults;
        values[tone] = c.value;
        // Each row gets its own file name, since saving without replace fails on an existing file.
        const auto file = folder / (std::string(c.name) + ".vantorixpreset");
        ASSERT_TRUE(saveUserPreset(file, values, false)) << c.name;
        // The default Tone is 0.5, which no row expects, so a load that leaves the value alone
        // cannot pass.
        ParamSet loaded = defaults;
        ASSERT_TRUE(loadUserPreset(file, loaded)) << c.name;
        EXPECT_EQ(loaded[tone], c.want) << c.name;
    }
}

TEST_F(UserPresetFile, RoundTripsEveryValueButBypassAndOversampling) {
    ParamSet saved = distinctValues();
    const auto file = folder / "Round trip.vantorixpreset";
    ASSERT_TRUE(saveUserPreset(file, saved, false));

    ParamSet values = defaults;
    // The writer stores 0 for these two, so values other than 0 reveal a load that overwrites
    // them.
    values[bypass] = 1.0;
    values[oversampling] = 1.0 / 3.0;
    ASSERT_TRUE(loadUserPreset(file, values));
    ParamSet want{};
    // This first fills in all entries as if they came from the file; the two lines after the loop
    // then put the caller's own values back.
    for (const Param i : allParams) want[i] = stored(saved[i]);
    want[bypass] = 1.0;
    want[oversampling] = 1.0 / 3.0;
    expectSame(values, want, "round trip");
}

TEST_F(UserPresetFile, LoadingNeverSwitchesBypassOrOversampling) {
    // A file made elsewhere may carry Bypass on and Oversampling 1x; neither is taken.
    std::vector<float> floats = currentFloats(defaults);
    // Both slots hold the opposite of what the caller has below (1 against 0 and 0 against 1), so
    // taking either one from the file fails the test.
    floats[slot(bypass)] = 1.0f;
    floats[slot(oversampling)] = 0.0f;
    const auto file = folder / "Bypassed.vantorixpreset";
    writeBytes(file, presetBytes('4', floats));

    ParamSet values = defaults;
    values[bypass] = 0.0;
    values[oversampling] = 1.0;
    ASSERT_TRUE(loadUserPreset(file, values));
    EXPECT_EQ(values[bypass], 0.0);
    EXPECT_EQ(values[oversampling], 1.0);
}

// Each version: its exact size is read (from memory and from disk), one value more or less is
// refused, missing values take their defaults, and versions before "4" migrate the cut switches.
TEST_F(UserPresetFile, ReadsEachVersionAtItsExactSizeAndMigratesOldCutSwitches) {
    // The size follows from the number of floats, at 8 + 4 * count: 8 floats make 40 bytes, 11
    // make 52, 14 make 64 and 18 make 80.
    struct Case {
        const char* name;
        char version;
        std::size_t size;
        std::vector<float> floats;
        ParamSet want;  // Bypass and Oversampling are the caller's (0.75, 1/3)
    };
    const double callerBypass = 0.75;
    const double callerOversampling = 1.0 / 3.0;
    // Starts from the defaults, sets the caller's two values and applies the changes last, so a
    // row lists only what its file alters.
    auto expected = [&](std::initializer_list<std::pair<Param, double>> changes) {
        ParamSet want = defaults;
        want[bypass] = callerBypass;
        want[oversampling] = callerOversampling;
        for (const auto& [param, value] : changes) want[param] = value;
        return want;
    };
    // Migration turns an old switch into a frequency and returns the switch itself to 0, which is
    // why the migrated rows do not list lowCut or highCut. The edit target records which switches
    // were on: 0 for Low Cut alone, 0.5 for High Cut alone and 1 for both. Drive needs stored()
    // because 0.22 has no exact float form, unlike 0.25 or 0.5.
    const Case cases[] = {
        {"version 1: Drive to Bypass, the rest defaults, cuts off",
         '1',
         40,
         {0.5f, 0.25f, 0.125f, 0.5f, 0.75f, 0.375f, 1.0f, 1.0f},
         expected({{drive, 0.5},
                   {legacyWetBlend, 0.25},
                   {output, 0.125},
                   {colour, 0.5},
                   {tone, 0.75},
                   {lowGuard, 0.375},
                   {compensate, 1.0}})},
        {"version 2 with both switches on: both cut frequencies and target Legacy Both",
         '2',
         52,
         {0.22f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
         expected({{drive, stored(0.22)},
                   {cutoffEditTarget, 1.0},
                   {lowCutFrequency, lowCut80Hz},
                   {highCutFrequency, highCut12kHz}})},
        {"version 3 with Low Cut on: 80 Hz low cut, target Low Cut, its own mixes",
         '3',
         64,
         {0.22f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.25f, 0.5f, 0.75f},
         expected({{drive, stored(0.22)},
                   {lowMix, 0.25},
                   {midMix, 0.5},
                   {highMix, 0.75},
                   {lowCutFrequency, lowCut80Hz}})},
        {"version 3 with High Cut on: 12 kHz high cut, target High Cut",
         '3',
         64,
         {0.22f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         expected({{drive, stored(0.22)}, {cutoffEditTarget, 0.5}, {highCutFrequency, highCut12kHz}})},
        {"version 4 is not migrated: a stored Low Cut switch stays",
         '4',
         80,
         {0.22f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f,
          0.25f, 0.75f},
         expected({{drive, stored(0.22)},
                   {lowCut, 1.0},
                   {boost, 0.5},
                   {cutoffEditTarget, 0.5},
                   {lowCutFrequency, 0.25},
                   {highCutFrequency, 0.75}})},
    };
    for (const auto& c : cases) {
        const auto bytes = presetBytes(c.version, c.floats);
        ASSERT_EQ(bytes.size(), c.size) << c.name;

        ParamSet decoded = defaults;
        decoded[bypass] = callerBypass;
        decoded[oversampling] = callerOversampling;
        // Copied before decoding, so the load from disk starts from the caller's values and cannot
        // pass by keeping the decoder's result.
        ParamSet loaded = decoded;
        ASSERT_TRUE(decodeUserPreset(bytes, decoded)) << c.name;
        expectSame(decoded, c.want, c.name);

        const auto file = folder / ("version " + std::string(1, c.version) + ".vantorixpreset");
        writeBytes(file, bytes);
        ASSERT_TRUE(loadUserPreset(file, loaded)) << c.name;
        expectSame(loaded, c.want, c.name);

        // The same version one value longer or shorter is refused.
        std::vector<float> longer = c.floats;
        // The added value is within 0 to 1, so the size is the only possible reason for the
        // refusal. For version 1 the two wrong sizes are 44 and 36 bytes.
        longer.push_back(0.5f);
        std::vector<float> shorter(c.floats.begin(), c.floats.end() - 1);
        ParamSet untouched = defaults;
        EXPECT_FALSE(decodeUserPreset(presetBytes(c.version, longer), untouched)) << c.name << ", one more";
        EXPECT_FALSE(decodeUserPreset(presetBytes(c.version, shorter), untouched)) << c.name << ", one less";
        expectSame(untouched, defaults, c.name);
    }
}

TEST_F(UserPresetFile, AcceptsNegativeZeroAsZero) {
    std::vector<float> floats = currentFloats(defaults);
    floats[slot(boost)] = -0.0f;
    // Boost starts at 15/32 = 0.46875 here, so a zero afterwards must come from the file.
    ParamSet values = distinctValues();
    ASSERT_TRUE(decodeUserPreset(presetBytes('4', floats), values));
    EXPECT_EQ(values[boost], 0.0);
    // -0.0 equals 0.0, so the comparison above would accept either; only the sign bit shows that
    // the reader normalized it.
    EXPECT_FALSE(std::signbit(values[boost]));
}

// Every broken file is refused as a whole, whether decoded from memory or loaded from disk, and
// the values stay exactly as they were.
TEST_F(UserPresetFile, RefusesEveryBrokenFileAndLeavesTheValuesAlone) {
    const std::vector<std::uint8_t> valid = presetBytes('4', currentFloats(defaults));
    // Changes one byte in a copy of the valid image. Offsets 0 to 6 are the magic and offset 7 is
    // the version digit, so each row has a single defect.
    auto with = [&](std::size_t offset, std::uint8_t byte) {
        auto bytes = valid;
        bytes[offset] = byte;
        return bytes;
    };
    // Builds the image from raw floats instead of calling the writer, which would turn NaN and
    // infinities into 0 and clamp the rest before they reached the file.
    auto withValue = [&](Param param, float value) {
        auto floats = currentFloats(defaults);
        floats[slot(param)] = value;
        return presetBytes('4', floats);
    };
    auto extended = valid;
    extended.push_back(0);
    const std::vector<std::uint8_t> truncated(valid.begin(), valid.end() - 1);
    const std::vector<std::uint8_t> headerOnly(valid.begin(), valid.begin() + 8);
    const std::vector<std::uint8_t> sevenBytes(valid.begin(), valid.begin() + 7);
    // The smallest float above 1, about 1.00000012, shows that the upper limit is exact and has no
    // tolerance.
    const float aboveOne = std::nextafter(1.0f, 2.0f);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The version digit also selects the required size, so digit 1 on 80 bytes fails because
    // version 1 needs 40. The last row shows that a slot whose value is dropped is still
    // validated.
    const Case cases[] = {
        {"81 bytes: a valid file with one byte more", extended},
        {"79 bytes starting with VSPSET04", truncated},
        {"version digit 0", with(7, '0')},
        {"version digit 5", with(7, '5')},
        {"version digit 1 with 80 bytes", with(7, '1')},
        {"magic with a wrong letter", with(0, 'v')},
        {"magic VSPSET1 instead of VSPSET0", with(6, '1')},
        {"only the eight header bytes", headerOnly},
        {"seven bytes", sevenBytes},
        {"empty", {}},
        {"Drive 1.5", withValue(drive, 1.5f)},
        {"Output just above 1", withValue(output, aboveOne)},
        {"Colour NaN", withValue(colour, nanF)},
        {"High Mix +inf", withValue(highMix, infF)},
        {"Low Guard -inf", withValue(lowGuard, -infF)},
        {"High Cut Frequency -0.5", withValue(highCutFrequency, -0.5f)},
        {"NaN in the Bypass slot, which is otherwise ignored", withValue(bypass, nanF)},
    };
    // These values differ from the defaults in the valid image, so a reader that copies some
    // entries before it finds the defect is caught.
    const ParamSet before = distinctValues();
    for (const auto& c : cases) {
        ParamSet values = before;
        EXPECT_FALSE(decodeUserPreset(c.bytes, values)) << c.name;
        expectSame(values, before, c.name);

        const auto file = folder / "broken.vantorixpreset";
        writeBytes(file, c.bytes);
        EXPECT_FALSE(loadUserPreset(file, values)) << c.name;
        expectSame(values, before, c.name);
    }
}

TEST_F(UserPresetFile, RefusesToLoadWhatIsNotAReadableFile) {
    // The folder carries the preset extension, so a refusal cannot be due to its name.
    std::filesystem::create_directory(folder / "folder.vantorixpreset");
    const ParamSet before = distinctValues();
    for (const char* name : {"missing.vantorixpreset", "folder.vantorixpreset"}) {
        ParamSet values = before;
        EXPECT_FALSE(loadUserPreset(folder / name, values)) << name;
        expectSame(values, before, name);
    }
}

}  // namespace
}  // namespace saturate
