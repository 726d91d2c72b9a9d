// The state extension through lilv and through the plug-in's own state interface: a saved state
// restores to the same sound and the same title in a new instance, also after lilv wrote it as
// Turtle and read it back; a corrupt or foreign state is refused and changes nothing; a preset
// leaves the enable switch and Oversampling alone.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lv2/state_record.h"
#include "presets/factory_presets.h"
#include "tests/lv2/lv2_host.h"
#include "tests/lv2/vst3_reference.h"
#include "tests/params/param_print.h"

namespace saturate::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One stored property, as a host keeps it.
struct Property {
    LV2_URID key = 0, type = 0;
    Bytes value;
};

std::vector<Property> saveProperties(Lv2Instance& instance) {
    std::vector<Property> stored;
    const auto store = [](LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                          std::uint32_t type, std::uint32_t) -> LV2_State_Status {
        const auto* bytes = static_cast<const std::uint8_t*>(value);
        static_cast<std::vector<Property>*>(h)->push_back({key, type, Bytes(bytes, bytes + size)});
        return LV2_STATE_SUCCESS;
    };
    const LV2_State_Interface* iface = instance.stateInterface();
    if (!iface || iface->save(lilv_instance_get_handle(instance.raw()), store, &stored, 0, nullptr) !=
                      LV2_STATE_SUCCESS)
        throw std::runtime_error("the instance did not save");
    return stored;
}

LV2_State_Status restoreProperties(Lv2Instance& instance, const std::vector<Property>& properties) {
    const auto retrieve = [](LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                             std::uint32_t* flags) -> const void* {
        for (const Property& p : *static_cast<const std::vector<Property>*>(h))
            if (p.key == key) {
                *size = p.value.size();
                *type = p.type;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return p.value.data();
            }
        return nullptr;
    };
    return instance.stateInterface()->restore(lilv_instance_get_handle(instance.raw()), retrieve,
                                              const_cast<std::vector<Property>*>(&properties), 0, nullptr);
}

using Bits = std::array<std::uint64_t, paramCount>;
Bits bitsOf(const ParamSet& values) { return std::bit_cast<Bits>(values); }

class State : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = std::make_unique<Lv2World>();
        input = noise(6000, 0.8, 3);
    }
    static void TearDownTestSuite() { world.reset(); }

    // An instance set up as a user might leave it: ports moved, a title from the editor, taken in by
    // a run without samples.
    static std::unique_ptr<Lv2Instance> configured(bool stereo) {
        auto instance = std::make_unique<Lv2Instance>(*world, stereo);
        instance->control(drive) = 17.3f;
        instance->control(output) = -2.25f;
        instance->control(colour) = 5.0f;
        instance->control(tone) = 31.0f;
        instance->control(compensate) = 1.0f;
        instance->control(oversampling) = 3.0f;
        instance->control(highMix) = 42.5f;
        instance->control(lowCutFrequency) = 80.0f;
        instance->control(highCutFrequency) = 37.0f;
        instance->sendTitle(lv2::titleOf(u"Verse \u00e9 / \U0001F3B8"));
        instance->run(0);
        return instance;
    }

    static lv2::PluginState stateOf(Lv2Instance& instance) {
        for (const Property& p : saveProperties(instance))
            if (p.key == world->uris.state) {
                lv2::PluginState state;
                if (lv2::decodeState(p.value, state)) return state;
            }
        throw std::runtime_error("no readable state saved");
    }

    static inline std::unique_ptr<Lv2World> world;
    static inline Frames input;
};

TEST_F(State, ASavedStateRestoresToTheSameSoundAndTitleThroughLilvAndTurtle) {
    for (const bool stereo : {true, false}) {
        auto saved = configured(stereo);
        LilvState* snapshot = saved->save();
        ASSERT_NE(snapshot, nullptr);
        // Written as Turtle and read back, as a host keeps it in a session or a preset file.
        char* text =
            lilv_state_to_string(world->world, world->urids.mapFeature(), world->urids.unmapFeature(),
                                 snapshot, "urn:vantorix:test-state", nullptr);
        ASSERT_NE(text, nullptr);
        LilvState* reread = lilv_state_new_from_string(world->world, world->urids.mapFeature(), text);
        lilv_free(text);
        lilv_state_free(snapshot);
        ASSERT_NE(reread, nullptr);

        Lv2Instance restored(*world, stereo);
        restored.restore(reread);
        lilv_state_free(reread);
        EXPECT_EQ(bitsOf(stateOf(restored).values), bitsOf(stateOf(*saved).values))
            << "the exact values, not those of the single-precision ports";

        restored.sendRequest();
        restored.run(0);
        ASSERT_FALSE(restored.titles().empty());
        EXPECT_EQ(restored.titles().back(), lv2::titleOf(u"Verse \u00e9 / \U0001F3B8"));

        saved->activate();
        restored.activate();
        EXPECT_TRUE(identical(saved->render(input, {512}), restored.render(input, {512})));
    }
}

TEST_F(State, ARestoredStateSurvivesTheHostWritingBackItsPortValues) {
    auto saved = configured(true);
    const lv2::PluginState before = stateOf(*saved);
    LilvState* snapshot = saved->save();
    Lv2Instance restored(*world, true);
    restored.restore(snapshot);  // the state, then the ports as lilv hands them
    lilv_state_free(snapshot);
    restored.run(0);  // the port values reach the instance
    EXPECT_EQ(bitsOf(stateOf(restored).values), bitsOf(before.values));
}

TEST_F(State, APortMovedAfterARestoreWins) {
    auto saved = configured(true);
    LilvState* snapshot = saved->save();
    Lv2Instance instance(*world, true);
    instance.restore(snapshot);
    lilv_state_free(snapshot);
    instance.control(drive) = 3.0f;
    instance.run(0);
    EXPECT_EQ(stateOf(instance).values[drive], 3.0 / 30.0);
}

TEST_F(State, StatesKeepTheReadOnlyParameters) {
    Lv2Instance instance(*world, true);
    ParamSet values = defaults;
    values[legacyWetBlend] = 0.5;
    values[lowCut] = 1.0;
    values[highCut] = 1.0;
    const lv2::StateRecord record = lv2::encodeState({values, lv2::titleOf(u"Old")});
    ASSERT_EQ(restoreProperties(instance, {{world->uris.state, world->uris.atomChunk,
                                            Bytes(record.begin(), record.end())}}),
              LV2_STATE_SUCCESS);
    const lv2::PluginState state = stateOf(instance);
    EXPECT_EQ(state.values[legacyWetBlend], 0.5);
    EXPECT_EQ(state.values[lowCut], 1.0);
    EXPECT_EQ(state.values[highCut], 1.0);
}

// A corrupt or foreign state: the bytes of a valid record changed in one way each.
struct Corruption {
    const char* label;
    std::function<void(std::vector<Property>&, const Lv2World&)> apply;
};

void setDouble(Bytes& record, Param param, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int b = 0; b < 8; ++b)
        record[4 + 8 * slot(param) + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(bits >> (8 * b));
}

constexpr std::size_t titleAt = 4 + 8 * paramCount;

const Corruption corruptions[] = {
    {"no property at all", [](auto& p, const auto&) { p.clear(); }},
    {"only a property of another plug-in", [](auto& p, const auto&) { p[0].key = 9999; }},
    {"the record as a string", [](auto& p, const auto& w) { p[0].type = w.uris.atomString; }},
    {"an empty record", [](auto& p, const auto&) { p[0].value.clear(); }},
    {"a byte short", [](auto& p, const auto&) { p[0].value.pop_back(); }},
    {"a byte more", [](auto& p, const auto&) { p[0].value.push_back(0); }},
    {"a later version", [](auto& p, const auto&) { p[0].value[3] = '2'; }},
    {"a VST 3 parameter block", [](auto& p, const auto&) { std::memcpy(p[0].value.data(), "SAT5", 4); }},
    {"a NaN value", [](auto& p, const auto&) { setDouble(p[0].value, drive, std::nan("")); }},
    {"an infinite value", [](auto& p, const auto&) { setDouble(p[0].value, tone, INFINITY); }},
    {"a value below 0", [](auto& p, const auto&) { setDouble(p[0].value, output, -0.5); }},
    {"a value just above 1",
     [](auto& p, const auto&) { setDouble(p[0].value, highCutFrequency, std::nextafter(1.0, 2.0)); }},
    {"a read-only value above 1", [](auto& p, const auto&) { setDouble(p[0].value, legacyWetBlend, 1.5); }},
    {"a title block of another kind", [](auto& p, const auto&) { p[0].value[titleAt] = 'X'; }},
    {"a title of 125 units", [](auto& p, const auto&) { p[0].value[titleAt + 4] = 125; }},
    {"a zero unit inside the title",
     [](auto& p, const auto&) { p[0].value[titleAt + 6] = p[0].value[titleAt + 7] = 0; }},
    {"a lone low surrogate",
     [](auto& p, const auto&) { p[0].value[titleAt + 6] = 0x00, p[0].value[titleAt + 7] = 0xDC; }},
    {"a corrupt preset",
     [](auto& p, const auto& w) {
         p[0].key = w.uris.preset;
         setDouble(p[0].value, drive, -1.0);
     }},
};

TEST_F(State, CorruptOrForeignStatesAreRefusedAndChangeNothing) {
    // A valid state of other settings, which each case spoils in one way.
    Lv2Instance other(*world, true);
    other.control(drive) = 1.0f;
    other.control(colour) = 2.0f;
    other.sendTitle(lv2::titleOf(u"Another"));
    other.run(0);
    const std::vector<Property> valid = saveProperties(other);
    ASSERT_EQ(valid.size(), 1u);
    ASSERT_EQ(restoreProperties(*configured(true), valid), LV2_STATE_SUCCESS) << "unspoilt, it is taken";

    for (const Corruption& c : corruptions) {
        auto reference = configured(true);
        auto target = configured(true);
        const auto before = saveProperties(*target);
        std::vector<Property> spoilt = valid;
        c.apply(spoilt, *world);
        EXPECT_NE(restoreProperties(*target, spoilt), LV2_STATE_SUCCESS) << c.label;
        const auto after = saveProperties(*target);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after[0].value, before[0].value) << c.label;
        target->sendRequest();
        target->run(0);
        ASSERT_FALSE(target->titles().empty());
        EXPECT_EQ(target->titles().back(), lv2::titleOf(u"Verse \u00e9 / \U0001F3B8")) << c.label;
        reference->activate();
        target->activate();
        EXPECT_TRUE(identical(reference->render(input, {512}), target->render(input, {512}))) << c.label;
    }
}

TEST_F(State, APresetLeavesTheEnableSwitchAndOversamplingAlone) {
    const FactoryPreset& preset = factoryPresets[6];  // Vocal / Edge Send
    const LilvNode* node = nullptr;
    for (const LilvNode* n : world->presets(true))
        if (world->label(n) == narrow(preset.name)) node = n;
    ASSERT_NE(node, nullptr);
    LilvState* state = lilv_state_new_from_world(world->world, world->urids.mapFeature(), node);
    ASSERT_NE(state, nullptr);

    Lv2Instance instance(*world, true);
    instance.control(bypass) = 0.0f;  // the host's switch: bypassed
    instance.control(oversampling) = 3.0f;
    instance.run(0);
    instance.restore(state);
    lilv_state_free(state);
    instance.run(0);
    EXPECT_EQ(instance.control(bypass), 0.0f);
    EXPECT_EQ(instance.control(oversampling), 3.0f);
    const lv2::PluginState after = stateOf(instance);
    EXPECT_EQ(after.values[bypass], 1.0);
    EXPECT_EQ(after.values[oversampling], 1.0);
    for (const Param i : allParams)
        if (presetSets(i)) { EXPECT_EQ(after.values[i], normal(preset.values[i])) << i; }
    EXPECT_EQ(after.title, lv2::titleOf(preset.name));
}

TEST_F(State, WithoutAUridMapThereIsSoundButNoState) {
    Lv2Instance instance(*world, true, 48000.0, 8192, false);
    ASSERT_TRUE(instance.ok());
    const auto store = [](LV2_State_Handle, std::uint32_t, const void*, std::size_t, std::uint32_t,
                          std::uint32_t) -> LV2_State_Status { return LV2_STATE_SUCCESS; };
    EXPECT_EQ(
        instance.stateInterface()->save(lilv_instance_get_handle(instance.raw()), store, nullptr, 0, nullptr),
        LV2_STATE_ERR_NO_FEATURE);
    instance.activate();
    EXPECT_TRUE(identical(instance.render(input, {512}), vst3Render(input, defaults, true, 512)));
}

}  // namespace
}  // namespace saturate::test
