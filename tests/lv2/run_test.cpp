// run() as hosts call it: any block size, 0 and sizes that change from call to call included; port
// changes at block starts ramped as the VST 3 module ramps its points; the latency; in-place and
// missing buffers; non-finite input; the sample rates the engine is made for; and the messages to
// and from the editor: the title, requests, and meter data as the VST 3 meter response carries it.
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lv2/identity.h"
#include "meter/meter_word.h"
#include "tests/lv2/lv2_host.h"
#include "tests/lv2/vst3_reference.h"

namespace saturate::test {
namespace {

class Run : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = std::make_unique<Lv2World>();
        input = noise(20000, 0.8, 11);
    }
    static void TearDownTestSuite() { world.reset(); }

    static inline std::unique_ptr<Lv2World> world;
    static inline Frames input;
};

struct Blocks {
    const char* label;
    std::vector<std::uint32_t> sizes;  // repeated until the input ends
};

const Blocks blockLists[] = {
    {"one frame at a time", {1}},
    {"odd sizes", {37, 3, 511}},
    {"sizes that change, with empty runs between", {0, 1, 0, 512, 3, 4096, 0, 2, 8192, 17}},
    {"one large block", {8192}},
};

TEST_F(Run, AnyBlockSizeSoundsAsTheVst3ModuleInBlocksOf512) {
    for (const bool stereo : {true, false}) {
        const Frames theirs = vst3Render(input, defaults, stereo, 512);
        for (const Blocks& b : blockLists) {
            Lv2Instance lv2(*world, stereo);
            lv2.activate();
            const Frames ours = lv2.render(input, b.sizes);
            EXPECT_TRUE(identical(ours, theirs))
                << b.label << (stereo ? ", stereo: " : ", mono: ") << maxDifference(ours, theirs);
        }
    }
}

// Port values whose normalized values doubles hold exactly, changed where a block starts; the VST 3
// module gets the same values as points at the same frames.
TEST_F(Run, PortChangesRampAsTheVst3ModuleRampsItsPoints) {
    struct Change {
        std::uint32_t at;
        Param param;
        float port;
        double normalized;
    };
    const Change changes[] = {
        {2048, drive, 15.0f, 0.5},      {2048, output, 6.0f, 24.0 / 36.0},   {4096, colour, 2.0f, 2.0 / 6.0},
        {6144, tone, 50.0f, 0.75},      {8192, oversampling, 1.0f, 1.0 / 3}, {10240, boost, 6.0f, 0.5},
        {12288, bypass, 0.0f, 1.0},     {14336, bypass, 1.0f, 0.0},          {16384, oversampling, 3.0f, 1.0},
        {16384, lowGuard, 25.0f, 0.25},
    };
    std::vector<PointAt> points;
    for (const Change& c : changes) points.push_back({c.at, c.param, c.normalized});
    for (const bool stereo : {true, false}) {
        Lv2Instance lv2(*world, stereo);
        lv2.activate();
        Frames ours(input.size());
        for (std::uint32_t start = 0; start < input.size(); start += 1024) {
            for (const Change& c : changes)
                if (c.at == start) lv2.control(c.param) = c.port;
            const Frames block(input.begin() + start,
                               input.begin() + std::min<std::size_t>(start + 1024, input.size()));
            const Frames out = lv2.render(block, {1024});
            std::copy(out.begin(), out.end(), ours.begin() + start);
        }
        const Frames theirs = vst3Render(input, defaults, stereo, 512, points);
        EXPECT_TRUE(identical(ours, theirs))
            << (stereo ? "stereo: " : "mono: ") << maxDifference(ours, theirs);
    }
}

TEST_F(Run, LatencyIs111SamplesAtEveryFactor) {
    for (int factor = 0; factor < 4; ++factor) {
        Lv2Instance lv2(*world, true);
        lv2.control(oversampling) = static_cast<float>(factor);
        lv2.activate();
        lv2.run(0);
        EXPECT_EQ(lv2.latency(), 111.0f) << (1 << factor) << "x";
        lv2.run(64);
        EXPECT_EQ(lv2.latency(), 111.0f) << (1 << factor) << "x";
    }
}

TEST_F(Run, NonFiniteInputSoundsAsSilence) {
    Frames broken(4096, Frame{0.0, 0.0});
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY};
    for (std::size_t k = 0; k < broken.size(); k += 3) broken[k] = {values[k % 3], values[(k + 1) % 3]};
    for (const bool stereo : {true, false}) {
        Lv2Instance silent(*world, stereo), fed(*world, stereo);
        silent.activate();
        fed.activate();
        EXPECT_TRUE(
            identical(fed.render(broken, {256}), silent.render(Frames(4096, Frame{0.0, 0.0}), {256})));
    }
}

TEST_F(Run, InPlaceBuffersSoundAsSeparateOnes) {
    for (const bool stereo : {true, false}) {
        Lv2Instance separate(*world, stereo), shared(*world, stereo);
        shared.connectInPlace();
        separate.activate();
        shared.activate();
        EXPECT_TRUE(identical(shared.render(input, {333}), separate.render(input, {333})));
    }
}

TEST_F(Run, MissingBuffersAreSurvived) {
    Lv2Instance noInput(*world, true), silent(*world, true);
    noInput.disconnect(lv2::audioInPort(0));
    noInput.disconnect(lv2::audioInPort(1));
    noInput.activate();
    silent.activate();
    EXPECT_TRUE(
        identical(noInput.render(input, {256}), silent.render(Frames(input.size(), Frame{0.0, 0.0}), {256})));

    Lv2Instance nowhere(*world, true);
    nowhere.disconnect(lv2::audioOutPort(true, 1));
    nowhere.disconnect(lv2::notifyPort);
    nowhere.disconnect(lv2::controlInPort);
    nowhere.disconnect(lv2::latencyPort);
    nowhere.disconnect(0);
    nowhere.activate();
    nowhere.render(input, {256});  // nothing to write to: nothing written, no crash
    SUCCEED();
}

TEST_F(Run, SampleRatesOutsideTheEnginesRangeAreRefused) {
    for (const double rate : {7999.0, 192001.0, 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(Lv2Instance(*world, true, rate).ok()) << rate;
    for (const double rate : {8000.0, 44100.0, 192000.0})
        EXPECT_TRUE(Lv2Instance(*world, true, rate).ok()) << rate;
}

TEST_F(Run, MeterMessagesComeAboutThirtyTimesASecondOfAudio) {
    for (const double rate : {48000.0, 96000.0})
        for (const std::uint32_t block : {64u, 1000u}) {
            Lv2Instance lv2(*world, true, rate);
            lv2.activate();
            lv2.render(noise(static_cast<std::size_t>(rate), 0.5), {block});
            EXPECT_NEAR(static_cast<double>(lv2.meters().size()), 30.0, 1.0)
                << rate << " Hz, blocks of " << block;
            EXPECT_TRUE(lv2.titles().empty()) << "the title only when it changes or is asked for";
        }
}

TEST_F(Run, ARequestIsAnsweredAtOnceWithTheTitleAndTheMeter) {
    Lv2Instance lv2(*world, true);
    lv2.activate();
    lv2.sendRequest();
    lv2.run(0);
    ASSERT_EQ(lv2.titles().size(), 1u);
    EXPECT_EQ(lv2.titles()[0], lv2::titleOf(u"Presets")) << "no preset yet";
    EXPECT_EQ(lv2.meters().size(), 1u);
}

TEST_F(Run, MeterMessagesCarryWhatTheVst3MeterResponseCarries) {
    ParamSet values = defaults;
    values[drive] = 0.8;
    for (const bool stereo : {true, false}) {
        Lv2Instance lv2(*world, stereo);
        lv2.setNormalized(drive, 0.8);
        lv2.activate();
        const Frames loud = noise(12000, 1.5, 5);  // 125 trace points: a full snapshot
        lv2.render(loud, {500});
        lv2.sendRequest();
        lv2.run(0);
        ASSERT_FALSE(lv2.meters().empty());
        const lv2::MeterMessage& ours = lv2.meters().back();
        const Vst3Meter theirs = vst3MeterAfter(loud, values, stereo, 500);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(ours.levels[m], static_cast<float>(theirs.levels[m])) << meterKeys[m];
        EXPECT_GT(ours.levels[0], 0.0f);
        const auto scope = ours.scope.bytes();
        EXPECT_EQ(std::vector<std::uint8_t>(scope.begin(), scope.end()), theirs.scope);
        EXPECT_EQ(static_cast<std::int64_t>(ours.route), theirs.route);
        EXPECT_EQ(ours.scope.count, scopePoints);
    }
}

TEST_F(Run, ATitleFromTheEditorIsKeptAndEchoed) {
    Lv2Instance lv2(*world, true);
    lv2.activate();
    const lv2::Title title = lv2::titleOf(u"Bus / \u00dcber \U0001F941");
    lv2.sendTitle(title);
    lv2.run(128);
    ASSERT_EQ(lv2.titles().size(), 1u);
    EXPECT_EQ(lv2.titles()[0], title);
    lv2.clearMessages();
    lv2.sendRequest();
    lv2.run(0);
    ASSERT_EQ(lv2.titles().size(), 1u);
    EXPECT_EQ(lv2.titles()[0], title);
}

// An atom the control port may carry that names no title: each is ignored.
std::vector<std::uint8_t> objectAtom(Lv2World& world, LV2_URID otype, LV2_URID property, const char* text,
                                     std::uint32_t length) {
    alignas(8) std::array<std::uint8_t, 512> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, world.urids.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, otype);
    lv2_atom_forge_key(&forge, world.uris.patchProperty);
    lv2_atom_forge_urid(&forge, property);
    lv2_atom_forge_key(&forge, world.uris.patchValue);
    lv2_atom_forge_atom(&forge, length, world.uris.atomString);
    lv2_atom_forge_write(&forge, text, length);
    lv2_atom_forge_pop(&forge, &frame);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer.data());
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sizeof(LV2_Atom) + atom->size)};
}

TEST_F(Run, MessagesThatNameNoValidTitleAreIgnored) {
    struct Bad {
        const char* label;
        std::vector<std::uint8_t> atom;
    };
    const LV2_URID title = world->uris.presetTitle;
    const Bad bad[] = {
        {"an overlong form", objectAtom(*world, world->uris.patchSet, title, "A\xC0\x80", 4)},
        {"an encoded surrogate", objectAtom(*world, world->uris.patchSet, title, "\xED\xA0\x80", 4)},
        {"a stray continuation byte", objectAtom(*world, world->uris.patchSet, title, "\x80", 2)},
        {"a cut sequence", objectAtom(*world, world->uris.patchSet, title, "\xE2\x82", 3)},
        {"a code point above U+10FFFF",
         objectAtom(*world, world->uris.patchSet, title, "\xF4\x90\x80\x80", 5)},
        {"a string without its terminator", objectAtom(*world, world->uris.patchSet, title, "Open", 4)},
        {"another property", objectAtom(*world, world->uris.patchSet, world->uris.meter, "Other", 6)},
        {"another kind of message", objectAtom(*world, world->uris.meter, title, "Other", 6)},
        {"a lone number", {4, 0, 0, 0, static_cast<std::uint8_t>(world->uris.atomInt), 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Bad& b : bad) {
        Lv2Instance lv2(*world, true);
        lv2.activate();
        lv2.sendTitle(lv2::titleOf(u"Kept"));
        lv2.run(0);
        lv2.sendRaw(b.atom);
        lv2.sendRequest();
        lv2.run(64);
        ASSERT_FALSE(lv2.titles().empty()) << b.label;
        EXPECT_EQ(lv2.titles().back(), lv2::titleOf(u"Kept")) << b.label;
    }
}

TEST_F(Run, ANotifyBufferTooSmallForAMessageGetsNoneOfIt) {
    Lv2Instance lv2(*world, true);
    lv2.setNotifyCapacity(256);  // room for a title, not for meter data
    lv2.activate();
    lv2.sendRequest();
    lv2.run(0);
    EXPECT_TRUE(lv2.meters().empty());
    EXPECT_EQ(lv2.titles().size(), 1u);
    lv2.setNotifyCapacity(8);  // not even an empty sequence
    lv2.sendRequest();
    lv2.run(64);
    EXPECT_TRUE(lv2.meters().empty());
}

}  // namespace
}  // namespace saturate::test
