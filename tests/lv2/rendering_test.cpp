// The LV2 plug-in sounds as the VST 3 module: bit for bit where both are handed the same
// normalized values (a factory preset loaded as hosts load it, a restored state), and within 1e-5
// of full scale where the values travel only through LV2's single-precision control ports. Every
// case renders in the same block sizes through both, at every oversampling factor, mono and stereo.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lv2/state_record.h"
#include "presets/factory_presets.h"
#include "tests/lv2/lv2_host.h"
#include "tests/lv2/vst3_reference.h"

namespace saturate::test {
namespace {

constexpr std::int32_t blockSize = 256;

class Rendering : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = std::make_unique<Lv2World>();
        input = noise(9000, 0.9, 7);
    }
    static void TearDownTestSuite() { world.reset(); }

    // The values of a factory preset applied to the defaults at an oversampling factor (0..3).
    static ParamSet presetValues(const FactoryPreset& preset, int factor) {
        ParamSet values = defaults;
        for (const Param i : allParams)
            if (presetSets(i)) values[i] = normal(preset.values[i]);
        values[oversampling] = factor / 3.0;
        return values;
    }

    static const LilvNode* presetNode(const FactoryPreset& preset, bool stereo) {
        for (const LilvNode* node : world->presets(stereo))
            if (world->label(node) == narrow(preset.name)) return node;
        return nullptr;
    }

    static inline std::unique_ptr<Lv2World> world;
    static inline Frames input;
};

struct Layout {
    const char* label;
    bool stereo;
};
constexpr Layout layouts[] = {{"stereo", true}, {"mono", false}};

TEST_F(Rendering, DefaultsSoundAsTheVst3ModuleAtEveryFactor) {
    for (const Layout& layout : layouts)
        for (int factor = 0; factor < 4; ++factor) {
            ParamSet values = defaults;
            values[oversampling] = factor / 3.0;
            Lv2Instance lv2(*world, layout.stereo);
            ASSERT_TRUE(lv2.ok());
            lv2.control(oversampling) = static_cast<float>(factor);
            lv2.activate();
            const Frames ours = lv2.render(input, {blockSize});
            EXPECT_TRUE(identical(ours, vst3Render(input, values, layout.stereo, blockSize)))
                << layout.label << " at " << (1 << factor)
                << "x: " << maxDifference(ours, vst3Render(input, values, layout.stereo, blockSize));
        }
}

// A preset loaded as hosts load it: lilv restores its state (the exact values and its title) and
// hands its port values to the host, which writes them to the ports.
TEST_F(Rendering, FactoryPresetsSoundAsTheVst3ModuleBitForBit) {
    for (const FactoryPreset& preset : factoryPresets)
        for (const Layout& layout : layouts)
            for (int factor = 0; factor < 4; ++factor) {
                const LilvNode* node = presetNode(preset, layout.stereo);
                ASSERT_NE(node, nullptr);
                LilvState* state = lilv_state_new_from_world(world->world, world->urids.mapFeature(), node);
                ASSERT_NE(state, nullptr);
                Lv2Instance lv2(*world, layout.stereo);
                ASSERT_TRUE(lv2.ok());
                lv2.control(oversampling) = static_cast<float>(factor);
                lv2.restore(state);
                lilv_state_free(state);
                lv2.activate();
                const Frames ours = lv2.render(input, {blockSize});
                const Frames theirs =
                    vst3Render(input, presetValues(preset, factor), layout.stereo, blockSize);
                EXPECT_TRUE(identical(ours, theirs)) << narrow(preset.name) << ", " << layout.label << " at "
                                                     << (1 << factor) << "x: " << maxDifference(ours, theirs);
            }
}

// A restored state with values no single-precision number holds: both formats get the same doubles.
TEST_F(Rendering, ARestoredStateSoundsAsTheVst3ModuleGivenTheSameValues) {
    ParamSet values = defaults;
    values[drive] = 0.6180339887498949;
    values[output] = 0.4142135623730951;
    values[colour] = 4.0 / 6.0;
    values[tone] = 0.7071067811865476;
    values[lowGuard] = 0.3183098861837907;
    values[compensate] = 1.0;
    values[lowMix] = 0.5772156649015329;
    values[midMix] = 0.9;
    values[highMix] = 0.2718281828459045;
    values[boost] = 0.1414213562373095;
    values[cutoffEditTarget] = 0.5;
    values[lowCutFrequency] = 0.3324299536396592;
    values[highCutFrequency] = 0.24130253087594747;
    values[legacyWetBlend] = 0.75;  // a read-only value; the saved block keeps it exactly
    for (const Layout& layout : layouts)
        for (int factor = 0; factor < 4; ++factor) {
            values[oversampling] = factor / 3.0;
            Lv2Instance lv2(*world, layout.stereo);
            ASSERT_TRUE(lv2.ok());
            const lv2::StateRecord record = lv2::encodeState({values, lv2::titleOf(u"A state")});
            const LV2_State_Interface* iface = lv2.stateInterface();
            ASSERT_NE(iface, nullptr);
            struct Source {
                const lv2::StateRecord* record;
                LV2_URID key, type;
            } source{&record, world->uris.state, world->uris.atomChunk};
            const auto retrieve = [](LV2_State_Handle h, std::uint32_t key, std::size_t* size,
                                     std::uint32_t* type, std::uint32_t* flags) -> const void* {
                const auto* s = static_cast<const Source*>(h);
                if (key != s->key) return nullptr;
                *size = s->record->size();
                *type = s->type;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return s->record->data();
            };
            ASSERT_EQ(
                iface->restore(lilv_instance_get_handle(lv2.raw()), retrieve, &source, 0, world->features()),
                LV2_STATE_SUCCESS);
            // The host writes back the port values that go with the state, as lilv does.
            for (const lv2::ControlPort& port : lv2::controlPorts)
                lv2.setNormalized(port.param, values[port.param]);
            lv2.activate();
            const Frames ours = lv2.render(input, {blockSize});
            const Frames theirs = vst3Render(input, values, layout.stereo, blockSize);
            EXPECT_TRUE(identical(ours, theirs))
                << layout.label << " at " << (1 << factor) << "x: " << maxDifference(ours, theirs);
        }
}

// A host that knows nothing of the state extension sets only the ports: their single-precision
// plain values come back as normalized values a few units of 1e-8 away from the preset's. The
// rendering stays within 1e-5 of full scale of the VST 3 module's.
TEST_F(Rendering, ValuesThroughControlPortsAloneStayWithinATenThousandthOfAPercent) {
    double most = 0.0;
    std::string where;
    for (const FactoryPreset& preset : factoryPresets)
        for (const Layout& layout : layouts)
            for (int factor = 0; factor < 4; ++factor) {
                const ParamSet values = presetValues(preset, factor);
                Lv2Instance lv2(*world, layout.stereo);
                ASSERT_TRUE(lv2.ok());
                for (const lv2::ControlPort& port : lv2::controlPorts)
                    lv2.setNormalized(port.param, values[port.param]);
                lv2.activate();
                const Frames ours = lv2.render(input, {blockSize});
                const double d = maxDifference(ours, vst3Render(input, values, layout.stereo, blockSize));
                EXPECT_LE(d, 1e-5) << narrow(preset.name) << ", " << layout.label << " at " << (1 << factor)
                                   << "x";
                if (d > most) {
                    most = d;
                    where = narrow(preset.name) + ", " + layout.label + " at " + std::to_string(1 << factor) +
                            "x";
                }
            }
    std::printf("[ measured ] largest difference through control ports alone: %.3g of full scale (%s)\n",
                most, where.c_str());
}

}  // namespace
}  // namespace saturate::test
