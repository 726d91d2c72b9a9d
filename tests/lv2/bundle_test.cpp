// What a host finds in the bundle through lilv: both plug-ins with their names, class, vendor,
// licence and version; the ports in the order and with the names, ranges, defaults and value texts
// hosts show for the VST 3 module; the latency and message ports; the eighteen factory presets.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/units/units.h>

#include <map>
#include <set>
#include <string>

#include "lv2/identity.h"
#include "lv2/ports.h"
#include "presets/factory_presets.h"
#include "tests/lv2/lv2_host.h"
#include "tests/lv2/vst3_reference.h"

namespace saturate::test {
namespace {

// Fixture for queries on the built bundle. Nodes from world->node() stay with the world and must
// not be freed here, whereas names, value lists and ranges that lilv hands out as new objects are
// freed by each test.
class Bundle : public ::testing::Test {
protected:
    // One world serves the whole suite, so the bundle is parsed once. The node cache and loaded
    // presets therefore carry over from test to test, and no node may be used after the teardown.
    static void SetUpTestSuite() { world = std::make_unique<Lv2World>(); }
    static void TearDownTestSuite() { world.reset(); }

    // A missing node becomes "(none)", so a failed comparison prints something readable and a test
    // can also expect absence. The node is only read, so whoever owned it still has to free it.
    static std::string text(const LilvNode* n) { return n ? lilv_node_as_string(n) : std::string("(none)"); }
    // The one value of a port's property, or null.
    static LilvNode* portValue(const LilvPlugin* p, const LilvPort* port, const char* predicate) {
        // The list belongs to this function and takes its nodes with it when freed, so the first
        // node is duplicated beforehand. The caller frees the result with lilv_node_free, which
        // accepts null.
        LilvNodes* values = lilv_port_get_value(p, port, world->node(predicate));
        LilvNode* first = values && lilv_nodes_size(values) > 0
                              ? lilv_node_duplicate(lilv_nodes_get_first(values))
                              : nullptr;
        lilv_nodes_free(values);
        return first;
    }
    static bool hasProperty(const LilvPlugin* p, const LilvPort* port, const char* property) {
        return lilv_port_has_property(p, port, world->node(property));
    }

    static inline std::unique_ptr<Lv2World> world;
};

TEST_F(Bundle, ListsAStereoAndAMonoPlugInNamedAsTheVst3Module) {
    for (const bool stereo : {true, false}) {
        const LilvPlugin* p = world->plugin(stereo);
        ASSERT_NE(p, nullptr) << (stereo ? lv2::stereoUri : lv2::monoUri);
        LilvNode* name = lilv_plugin_get_name(p);
        EXPECT_EQ(text(name), stereo ? vst3PluginName() : vst3PluginName() + " Mono");
        lilv_node_free(name);
        // The class URI belongs to lilv's class object, so unlike the name above it is not freed.
        EXPECT_EQ(text(lilv_plugin_class_get_uri(lilv_plugin_get_class(p))), LV2_CORE__DistortionPlugin);
        LilvNode* author = lilv_plugin_get_author_name(p);
        EXPECT_EQ(text(author), "DUNVESK");
        lilv_node_free(author);
        LilvNodes* licence = lilv_plugin_get_value(p, world->node("http://usefulinc.com/ns/doap#license"));
        EXPECT_EQ(text(licence ? lilv_nodes_get_first(licence) : nullptr),
                  "https://spdx.org/licenses/GPL-3.0-or-later");
        lilv_nodes_free(licence);
        LilvNodes* minor = lilv_plugin_get_value(p, world->node(LV2_CORE__minorVersion));
        LilvNodes* micro = lilv_plugin_get_value(p, world->node(LV2_CORE__microVersion));
        // A missing version has to stop the test here, because the next lines take the first node
        // of both lists.
        ASSERT_TRUE(minor && micro);
        EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(minor)), VANTORIX_VERSION_MINOR);
        EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(micro)), VANTORIX_VERSION_MICRO);
        lilv_nodes_free(minor);
        lilv_nodes_free(micro);
        EXPECT_TRUE(lilv_plugin_has_extension_data(p, world->node(LV2_STATE__interface)));
        EXPECT_TRUE(lilv_plugin_has_latency(p));
        // lilv finds this index from the bundle's data, while the test host connects its latency
        // buffer by the constant, so the two must agree.
        EXPECT_EQ(lilv_plugin_get_latency_port_index(p), lv2::latencyPort);
        LilvNodes* required = lilv_plugin_get_required_features(p);
        EXPECT_EQ(lilv_nodes_size(required), 0u) << "a host without a URID map still gets sound";
        lilv_nodes_free(required);
    }
}

// The expected values are taken from the VST 3 parameters at run time, not from a second table, so
// a change on one side alone fails here.
TEST_F(Bundle, ControlPortsFollowTheVst3ParametersInOrderNameRangeAndDefault) {
    const auto vst3 = vst3Parameters();
    // The lines below index this list by parameter slot, so a shorter list must end the test
    // before that.
    ASSERT_GE(vst3.size(), static_cast<std::size_t>(paramCount));
    // After the eighteen the VST 3 controller lists the factory presets as a program-change
    // parameter; LV2 hosts list the bundle's presets themselves.
    for (std::size_t i = paramCount; i < vst3.size(); ++i)
        EXPECT_NE(vst3[i].flags & flagProgramChange, 0) << i;
    std::vector<Param> listed;  // the automatable parameters, in the order hosts list them
    // Hidden parameters get no port, and those after them move up. If the second of three were
    // hidden, the third would be expected at port 1.
    for (const Param p : allParams)
        if ((vst3[slot(p)].flags & flagHidden) == 0) listed.push_back(p);
    // Fatal because listed[k] is read for every control port below.
    ASSERT_EQ(listed.size(), lv2::controlPortCount);

    for (const bool stereo : {true, false}) {
        const LilvPlugin* p = world->plugin(stereo);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(lilv_plugin_get_num_ports(p), lv2::portCount(stereo));
        // Control ports come first in the plug-in, so k is the port index, the position in listed
        // and the row of lv2::controlPorts at once.
        for (std::uint32_t k = 0; k < lv2::controlPortCount; ++k) {
            const Param param = listed[k];
            const Vst3Parameter& v = vst3[slot(param)];
            const LilvPort* port = lilv_plugin_get_port_by_index(p, k);
            ASSERT_NE(port, nullptr);
            EXPECT_TRUE(lilv_port_is_a(p, port, world->node(LV2_CORE__InputPort)));
            EXPECT_TRUE(lilv_port_is_a(p, port, world->node(LV2_CORE__ControlPort)));
            // The symbol comes from the port table and has no VST 3 counterpart. Saved states and
            // presets address ports by symbol, so it must not drift from the bundle.
            EXPECT_EQ(text(lilv_port_get_symbol(p, port)), lv2::controlPorts[k].symbol);
            LilvNode* name = lilv_port_get_name(p, port);
            // The host's enable switch says what 1 means; every other port has the VST 3 title.
            EXPECT_EQ(text(name), param == bypass ? "Enabled" : narrow(v.title)) << k;
            lilv_node_free(name);

            LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
            // lilv creates up to three nodes that the test must free, and leaves null for what the
            // port does not state. The assertion keeps nulls away from the conversions below.
            lilv_port_get_range(p, port, &def, &min, &max);
            ASSERT_TRUE(def && min && max) << k;
            if (param == bypass) {  // inverted: enabled (1) is Bypass off, the default
                EXPECT_EQ(lilv_node_as_float(def), 1.0f - static_cast<float>(v.plainDefault));
                EXPECT_EQ(lilv_node_as_float(min), 0.0f);
                EXPECT_EQ(lilv_node_as_float(max), 1.0f);
                EXPECT_TRUE(hasProperty(p, port, LV2_CORE__toggled));
                LilvNode* designation = portValue(p, port, LV2_CORE__designation);
                EXPECT_EQ(text(designation), LV2_CORE__enabled);
                lilv_node_free(designation);
            } else {
                // The comparison is exact, without a tolerance. The VST 3 double is narrowed first
                // because a value such as 0.1 differs between double and float, so the bundle's
                // decimal text has to land on the same float.
                EXPECT_EQ(lilv_node_as_float(def), static_cast<float>(v.plainDefault)) << k;
                EXPECT_EQ(lilv_node_as_float(min), static_cast<float>(v.plainAt0)) << k;
                EXPECT_EQ(lilv_node_as_float(max), static_cast<float>(v.plainAt1)) << k;
            }
            lilv_node_free(def);
            lilv_node_free(min);
            lilv_node_free(max);
            // Steps count the intervals, not the values: 1 step means two values and a toggle,
            // more steps an enumeration. With 0 steps the value is continuous and neither property
            // is looked at.
            if (v.steps == 1) {
                EXPECT_TRUE(hasProperty(p, port, LV2_CORE__toggled)) << k;
            } else if (v.steps > 1) {
                EXPECT_TRUE(hasProperty(p, port, LV2_CORE__enumeration)) << k;
            }
        }
    }
}

// A host shows a VST 3 value as its text followed by the parameter's units ("8" and "x").
TEST_F(Bundle, EnumerationsNameEveryStepAsVst3HostsShowIt) {
    const auto vst3 = vst3Parameters();
    const LilvPlugin* p = world->plugin(true);
    ASSERT_NE(p, nullptr);
    for (std::uint32_t k = 0; k < lv2::controlPortCount; ++k) {
        const Param param = lv2::controlPorts[k].param;
        const int steps = stepCounts[param];
        // Continuous parameters and toggles have no list of named values to compare.
        if (steps < 2) continue;
        const LilvPort* port = lilv_plugin_get_port_by_index(p, k);
        LilvScalePoints* points = lilv_port_get_scale_points(p, port);
        ASSERT_NE(points, nullptr) << k;
        // Keying by value makes the order in which lilv returns the points irrelevant. Two points
        // with the same value collapse into one entry, which the size check below then catches.
        std::map<float, std::string> labels;
        LILV_FOREACH(scale_points, i, points) {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            labels[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        // The labels were copied into strings, so the points can go before the comparison.
        lilv_scale_points_free(points);
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(steps + 1)) << k;
        // The port carries the step number, while the VST 3 text is asked for by normalized value:
        // with 4 steps, step 1 is looked up as 1.0 and compared with the text at 0.25. A value
        // without a label yields an empty string from the map and fails the comparison.
        for (int s = 0; s <= steps; ++s)
            EXPECT_EQ(labels[static_cast<float>(s)],
                      narrow(vst3ValueText(param, static_cast<double>(s) / steps) + vst3[slot(param)].units))
                << k << " step " << s;
    }
}

// The table names just the ports that have a unit. A port that is not in it must state none, so
// giving a port a unit means adding its symbol here too.
TEST_F(Bundle, UnitsAreThoseOfThePlainValuesThePortsCarry) {
    const std::map<std::string_view, std::string> expected{
        {"drive", LV2_UNITS__db},
        {"output", LV2_UNITS__db},
        {"tone", LV2_UNITS__pc},
        {"low_guard", LV2_UNITS__pc},
        {"low_mix", LV2_UNITS__pc},
        {"mid_mix", LV2_UNITS__pc},
        {"high_mix", LV2_UNITS__pc},
        {"boost", LV2_UNITS__db},
        {"low_cut_frequency", LV2_UNITS__hz},
        {"high_cut_frequency", LV2_UNITS__pc},  // its port carries the cut's travel, as VST 3 hosts see it
    };
    const LilvPlugin* p = world->plugin(true);
    ASSERT_NE(p, nullptr);
    for (std::uint32_t k = 0; k < lv2::controlPortCount; ++k) {
        const LilvPort* port = lilv_plugin_get_port_by_index(p, k);
        LilvNode* unit = portValue(p, port, LV2_UNITS__unit);
        const auto at = expected.find(lv2::controlPorts[k].symbol);
        EXPECT_EQ(text(unit), at == expected.end() ? "(none)" : at->second) << lv2::controlPorts[k].symbol;
        lilv_node_free(unit);
    }
}

TEST_F(Bundle, MessagePortsAreOptionalAtomSequencesWithRoomForTheMeterData) {
    for (const bool stereo : {true, false}) {
        const LilvPlugin* p = world->plugin(stereo);
        ASSERT_NE(p, nullptr);
        // The two ports differ only in direction: messages enter at controlInPort and leave at
        // notifyPort.
        for (const std::uint32_t k : {lv2::controlInPort, lv2::notifyPort}) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, k);
            EXPECT_TRUE(lilv_port_is_a(p, port, world->node(LV2_ATOM__AtomPort)));
            EXPECT_TRUE(lilv_port_is_a(
                p, port, world->node(k == lv2::notifyPort ? LV2_CORE__OutputPort : LV2_CORE__InputPort)));
            EXPECT_TRUE(lilv_port_supports_event(p, port, world->node(LV2_PATCH__Message)));
            EXPECT_TRUE(hasProperty(p, port, LV2_CORE__connectionOptional));
        }
        // Hosts size the notify buffer from this property, so the bundle must not ask for less
        // than the constant in the code.
        LilvNode* size =
            portValue(p, lilv_plugin_get_port_by_index(p, lv2::notifyPort), LV2_RESIZE_PORT__minimumSize);
        ASSERT_NE(size, nullptr);
        EXPECT_GE(lilv_node_as_int(size), static_cast<int>(lv2::notifyMinimumBytes));
        lilv_node_free(size);
        // The mono plug-in has one channel each way. The output index depends on the layout as
        // well as the channel, hence the extra argument.
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            EXPECT_TRUE(lilv_port_is_a(p, lilv_plugin_get_port_by_index(p, lv2::audioInPort(c)),
                                       world->node(LV2_CORE__AudioPort)));
            EXPECT_TRUE(lilv_port_is_a(p, lilv_plugin_get_port_by_index(p, lv2::audioOutPort(stereo, c)),
                                       world->node(LV2_CORE__OutputPort)));
        }
    }
}

TEST_F(Bundle, BothPlugInsListTheEighteenFactoryPresetsByName) {
    // The names go into a set, so the count of 18 also proves that no two presets share a name.
    std::set<std::string> names;
    for (const FactoryPreset& preset : factoryPresets) names.insert(narrow(preset.name));
    ASSERT_EQ(names.size(), 18u);
    for (const bool stereo : {true, false}) {
        std::set<std::string> found;
        // A preset without a label adds an empty string, which then shows up as a name that does
        // not belong in the set.
        for (const LilvNode* preset : world->presets(stereo)) { found.insert(world->label(preset)); }
        EXPECT_EQ(found, names);
    }
}

TEST_F(Bundle, PresetsCarryNoValueForTheEnableSwitchOrOversampling) {
    for (const LilvNode* preset : world->presets(true)) {
        // This reads the preset from the world's data, which works because presets() has loaded
        // each preset's resource. The state is a new object and is freed once its symbols are
        // collected.
        LilvState* state = lilv_state_new_from_world(world->world, world->urids.mapFeature(), preset);
        ASSERT_NE(state, nullptr);
        std::set<std::string> symbols;
        // lilv takes a plain C function pointer, so the lambda cannot capture and receives the set
        // through the user data argument.
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* seen, const void*, std::uint32_t, std::uint32_t) {
                static_cast<std::set<std::string>*>(seen)->insert(symbol);
            },
            &symbols);
        lilv_state_free(state);
        EXPECT_EQ(symbols.count("enabled"), 0u);
        EXPECT_EQ(symbols.count("oversampling"), 0u);
        // The two absence checks would also pass for an empty preset, so the count makes sure the
        // other values are there.
        EXPECT_EQ(symbols.size(), 13u) << "every other control port";
    }
}

}  // namespace
}  // namespace saturate::test
