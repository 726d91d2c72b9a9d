/*
 * Plays the part of an LV2 host for the tests, with helpers to make and compare audio. Lv2World
 * loads the bundle and owns the URID map, the node cache and the feature list; Lv2Instance keeps a
 * reference to it, so the world must outlive its instances. Queued messages wait in pending until
 * run() writes them into the control buffer, runs the plug-in and sorts what it sent into meter
 * and title lists. render() cuts longer audio into blocks and passes each through run(). Saving
 * and restoring go through lilv, with callbacks that read and write the same control values the
 * ports are connected to.
 */
#include "tests/lv2/lv2_host.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "lv2/identity.h"

namespace saturate::test {

// A 64-bit linear congruential generator whose unsigned arithmetic wraps by definition, so a seed
// gives the same samples on every platform. Samples are drawn frame by frame, left before right,
// so a shorter run with the same seed is a prefix of a longer one.
Frames noise(std::size_t frames, double amplitude, std::uint64_t seed) {
    Frames out(frames);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (Frame& f : out)
        for (double& x : f) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The shift keeps the top 53 bits, which a double holds exactly. Divided by 2^52 they
            // span 0 up to just under 2: a shifted value of 0 gives -amplitude, 2^52 gives 0, and
            // the largest ends just below +amplitude.
            x = amplitude * (static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0);
        }
    return out;
}

// Infinity for unequal sizes fails any finite tolerance a test compares with, while two empty
// renderings differ by 0.
double maxDifference(const Frames& a, const Frames& b) {
    if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
    double most = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
        for (int c = 0; c < 2; ++c) most = std::max(most, std::abs(a[k][c] - b[k][c]));
    return most;
}

// Comparing bit patterns is stricter than ==: 0.0 and -0.0 count as different, and a NaN equals
// another NaN with the same bits.
bool identical(const Frames& a, const Frames& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        for (int c = 0; c < 2; ++c)
            if (std::bit_cast<std::uint64_t>(a[k][c]) != std::bit_cast<std::uint64_t>(b[k][c])) return false;
    return true;
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t u : text) {
        // Up to 0x7F the cast keeps the character; anything above would be cut to another one, so
        // it throws.
        if (u > 0x7F) throw std::invalid_argument("not an ASCII text");
        out += static_cast<char>(u);
    }
    return out;
}

// The LV2 structs hold C function pointers, so the lambdas capture nothing and find the object
// through the handle. The handle is this object's address, which is why the class cannot be
// copied.
UridMap::UridMap() {
    mapData.handle = this;
    mapData.map = [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->map(uri); };
    unmapData.handle = this;
    unmapData.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID urid) {
        return static_cast<UridMap*>(h)->unmap(urid);
    };
}

// URIDs count up from 1 because LV2 reserves 0 for "no URID". The first URI gets 1 and is stored
// at index 0; mapping it again finds the entry and returns 1 without growing the list.
LV2_URID UridMap::map(const char* uri) {
    const auto [at, added] = ids.try_emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
    if (added) uris.emplace_back(uri);
    return at->second;
}

const char* UridMap::unmap(LV2_URID urid) const {
    // 0 and numbers not yet handed out give null, the LV2 answer for an unknown URID.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// Loads two named bundles instead of everything installed, so other plug-ins on the machine do not
// get into the world.
Lv2World::Lv2World() : world(lilv_world_new()) {
    // The installed LV2 vocabularies give lilv the plug-in classes; the bundle is ours.
    for (const char* bundle : {"file:///usr/lib/lv2/core.lv2/", VANTORIX_LV2_BUNDLE_URI}) {
        LilvNode* uri = lilv_new_uri(world, bundle);
        lilv_world_load_bundle(world, uri);
        lilv_node_free(uri);
    }
    // Specifications are read from the bundles loaded above, and the plug-in classes from those
    // specifications, so the three steps must stay in this order.
    lilv_world_load_specifications(world);
    lilv_world_load_plugin_classes(world);
    mapFeature = {LV2_URID__map, urids.mapFeature()};
    unmapFeature = {LV2_URID__unmap, urids.unmapFeature()};
    // LV2 feature lists end with a null pointer. The features are members because instances and
    // state calls are handed pointers to them.
    featureList = {&mapFeature, &unmapFeature, nullptr};
}

// Nodes and lists belong to the world, so they are freed before it. Pointers from node() and
// presets() end here as well.
Lv2World::~Lv2World() {
    for (LilvNodes* list : lists) lilv_nodes_free(list);
    for (auto& [uri, n] : nodes) lilv_node_free(n);
    lilv_world_free(world);
}

// Each URI gets its node on first use and keeps it, so the pointer stays valid until the world is
// destroyed and callers must not free it.
const LilvNode* Lv2World::node(const std::string& uri) {
    auto [at, added] = nodes.try_emplace(uri, nullptr);
    if (added) at->second = lilv_new_uri(world, uri.c_str());
    return at->second;
}

std::string Lv2World::label(const LilvNode* resource) {
    // The null object is a wildcard: it matches whatever label the resource has.
    LilvNodes* labels = lilv_world_find_nodes(world, resource, node(LILV_NS_RDFS "label"), nullptr);
    std::string text =
        labels && lilv_nodes_size(labels) > 0 ? lilv_node_as_string(lilv_nodes_get_first(labels)) : "";
    lilv_nodes_free(labels);
    return text;
}

// The result belongs to lilv's plug-in list, so callers do not free it. It is null when the bundle
// does not list that plug-in.
const LilvPlugin* Lv2World::plugin(bool stereo) const {
    LilvNode* uri = lilv_new_uri(world, stereo ? lv2::stereoUri : lv2::monoUri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    return found;
}

std::vector<const LilvNode*> Lv2World::presets(bool stereo) {
    std::vector<const LilvNode*> found;
    const LilvPlugin* p = plugin(stereo);
    if (!p) return found;
    LilvNodes* related = lilv_plugin_get_related(p, node(LV2_PRESETS__Preset));
    // The returned pointers are nodes inside this list, so it is kept until the world is
    // destroyed. Each call adds another list.
    lists.push_back(related);
    LILV_FOREACH(nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // Finding a preset does not read its own file; loading the resource does, and reading a
        // preset as a state depends on it.
        lilv_world_load_resource(world, preset);
        found.push_back(preset);
    }
    return found;
}

// The atom buffers are counted in 8-byte words: 512 make 4096 bytes for messages in, 1024 make
// 8192 for messages out. If the plug-in is not found or does not instantiate, instance stays null
// and ok() is false.
Lv2Instance::Lv2Instance(Lv2World& world, bool stereo, double rate, std::uint32_t frames, bool withMap)
    : owner(world), twoChannels(stereo), capacity(frames), controlIn(512), notifyOut(1024) {
    const LilvPlugin* plugin = world.plugin(stereo);
    if (!plugin) return;
    const LV2_Feature* none[] = {nullptr};
    instance = lilv_plugin_instantiate(plugin, rate, withMap ? world.features() : none);
    for (std::size_t k = 0; k < lv2::controlPortCount; ++k)
        controls[k] = lv2::portDefault(lv2::controlPorts[k].param);
    // The buffers get their full size before connectAll() hands out their addresses. Resizing one
    // later, for instance through input(), would leave the port pointing at freed memory.
    for (auto& channel : inputs) channel.assign(frames, 0.0f);
    for (auto& channel : outputs) channel.assign(frames, 0.0f);
    if (instance) connectAll();
}

Lv2Instance::~Lv2Instance() {
    if (instance) lilv_instance_free(instance);
}

// Ports are connected to members of this object, so a control value written between runs is what
// the plug-in reads in the next one. latencyValue stays at -1 until the instance writes it.
void Lv2Instance::connectAll() {
    for (std::uint32_t k = 0; k < lv2::controlPortCount; ++k)
        lilv_instance_connect_port(instance, k, &controls[k]);
    lilv_instance_connect_port(instance, lv2::latencyPort, &latencyValue);
    lilv_instance_connect_port(instance, lv2::controlInPort, controlIn.data());
    lilv_instance_connect_port(instance, lv2::notifyPort, notifyOut.data());
    const int channels = twoChannels ? 2 : 1;
    for (int c = 0; c < channels; ++c) {
        lilv_instance_connect_port(instance, lv2::audioInPort(c), inputs[static_cast<std::size_t>(c)].data());
        lilv_instance_connect_port(instance, lv2::audioOutPort(twoChannels, c),
                                   outputs[static_cast<std::size_t>(c)].data());
    }
}

// Port and parameter indices differ because some parameters have no port, so the table is
// searched; a parameter without one throws.
float& Lv2Instance::control(Param param) {
    for (std::size_t k = 0; k < lv2::controlPortCount; ++k)
        if (lv2::controlPorts[k].param == param) return controls[k];
    throw std::invalid_argument("no port for this parameter");
}

void Lv2Instance::activate() { lilv_instance_activate(instance); }
void Lv2Instance::deactivate() { lilv_instance_deactivate(instance); }

namespace {

// Builds one message in a local buffer and returns just its bytes, so the queue does not depend on
// the caller's data. The argument travels as a plain pointer because the writer is a C-style
// function pointer without captures.
std::vector<std::uint8_t> forged(Lv2World& world,
                                 bool (*write)(LV2_Atom_Forge&, const lv2::Urids&, const void*),
                                 const void* argument) {
    alignas(8) std::array<std::uint8_t, 2048> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, world.urids.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
    if (!write(forge, world.uris, argument)) throw std::runtime_error("a message does not fit");
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer.data());
    // The size field counts the body alone, so the 8-byte header is added: a body of 20 bytes
    // gives 28.
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sizeof(LV2_Atom) + atom->size)};
}

}  // namespace

void Lv2Instance::sendTitle(const lv2::Title& title) {
    pending.push_back(forged(
        owner,
        [](LV2_Atom_Forge& f, const lv2::Urids& u, const void* t) {
            return lv2::forgeTitle(f, u, *static_cast<const lv2::Title*>(t));
        },
        &title));
}

void Lv2Instance::sendRequest() {
    pending.push_back(forged(
        owner, [](LV2_Atom_Forge& f, const lv2::Urids& u, const void*) { return lv2::forgeRequest(f, u); },
        nullptr));
}

// The bytes are queued as they are, with no check that they form an atom the plug-in understands.
void Lv2Instance::sendRaw(const std::vector<std::uint8_t>& atom) { pending.push_back(atom); }

void Lv2Instance::run(std::uint32_t frames) {
    // The connected buffers hold capacity frames; a longer run would read and write past their
    // end.
    if (frames > capacity) throw std::invalid_argument("a block larger than the buffers");
    prepareRun();
    runInstance(frames);
    collectMessages();
}

void Lv2Instance::prepareRun() {
    // The control sequence: the pending messages, all at frame 0.
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, owner.urids.mapFeature());
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(controlIn.data()),
                              controlIn.size() * 8);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    for (const auto& atom : pending) {
        lv2_atom_forge_frame_time(&forge, 0);
        // The queued bytes already include the atom header, so they follow the time stamp
        // directly. The forge pads the write to 8 bytes, which keeps the next event aligned.
        lv2_atom_forge_write(&forge, atom.data(), static_cast<std::uint32_t>(atom.size()));
    }
    lv2_atom_forge_pop(&forge, &sequence);
    // Emptied so that each message is sent once; a run with nothing queued gets an empty sequence.
    pending.clear();
    offerNotify();
}

// For an output sequence the host states the free room as a Chunk, and the plug-in overwrites that
// header with its own Sequence. This has to be repeated before each run. With the default capacity
// the body has 8192 - 8 = 8184 bytes.
void Lv2Instance::offerNotify() noexcept {
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(notifyOut.data());
    notify->atom.type = owner.uris.atomChunk;
    notify->atom.size =
        std::min<std::uint32_t>(notifyCapacity, static_cast<std::uint32_t>(notifyOut.size() * 8)) -
        static_cast<std::uint32_t>(sizeof(LV2_Atom));
}

void Lv2Instance::collectMessages() {
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*>(notifyOut.data());
    // If the type is still the Chunk offered before the run, the instance wrote no sequence and
    // there is nothing to read.
    if (notify->atom.type != owner.uris.atomSequence) return;
    lv2::forEachEvent(notify, [&](std::int64_t, const LV2_Atom* atom, std::uint32_t size) {
        lv2::MeterMessage meter;
        lv2::Title title;
        if (lv2::readMeter(owner.uris, atom, size, meter))
            meterMessages.push_back(meter);
        else if (lv2::readTitle(owner.uris, atom, size, title))
            titleMessages.push_back(title);
        else
            throw std::runtime_error("the instance sent a message no editor reads");
    });
}

// From here on the plug-in overwrites its input buffers and outputs is no longer written, so
// render() looks at inPlace to choose where to read.
void Lv2Instance::connectInPlace() {
    inPlace = true;
    const int channels = twoChannels ? 2 : 1;
    for (int c = 0; c < channels; ++c)
        lilv_instance_connect_port(instance, lv2::audioOutPort(twoChannels, c),
                                   inputs[static_cast<std::size_t>(c)].data());
}

Frames Lv2Instance::render(const Frames& input, const std::vector<std::uint32_t>& blocks) {
    // Without a block that has frames the loop below would never advance. An empty list is caught
    // too, since all_of is true for it, before the modulo divides by its size.
    if (std::all_of(blocks.begin(), blocks.end(), [](std::uint32_t b) { return b == 0; }))
        throw std::invalid_argument("no block with frames");
    Frames out(input.size());
    const int channels = twoChannels ? 2 : 1;
    std::size_t done = 0;
    for (std::size_t b = 0; done < input.size(); ++b) {
        // Sizes repeat and the last block is cut to what is left: 200 frames with blocks 64, 0,
        // 100 run as 64, 0, 100 and 36. A zero among other sizes is a run without frames.
        const std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::size_t>(blocks[b % blocks.size()], input.size() - done));
        for (std::uint32_t k = 0; k < size; ++k)
            for (int c = 0; c < channels; ++c)
                inputs[static_cast<std::size_t>(c)][k] = static_cast<float>(input[done + k][c]);
        run(size);
        const auto& result = inPlace ? inputs : outputs;
        for (std::uint32_t k = 0; k < size; ++k) {
            const double left = result[0][k];
            out[done + k] = {left, twoChannels ? static_cast<double>(result[1][k]) : left};
        }
        done += size;
    }
    return out;
}

// lilv calls this while saving, once per control port it asks about. The pointer leads into
// controls, and an unknown symbol gives null with size and type 0.
const void* Lv2Instance::portValue(const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type) {
    auto* me = static_cast<Lv2Instance*>(self);
    for (std::size_t k = 0; k < lv2::controlPortCount; ++k)
        if (lv2::controlPorts[k].symbol == symbol) {
            *size = sizeof(float);
            *type = me->owner.urids.map(LV2_ATOM__Float);
            return &me->controls[k];
        }
    *size = 0;
    *type = 0;
    return nullptr;
}

// lilv calls this for each port value it restores. A state can hold a number as an integer or a
// decimal, so four numeric atom types are accepted and narrowed to float, each only if type and
// size both match.
void Lv2Instance::setPortValue(const char* symbol, void* self, const void* value, std::uint32_t size,
                               std::uint32_t type) {
    auto* me = static_cast<Lv2Instance*>(self);
    UridMap& urids = me->owner.urids;
    float v = 0.0f;
    if (type == urids.map(LV2_ATOM__Float) && size == sizeof(float))
        std::memcpy(&v, value, sizeof v);
    else if (type == urids.map(LV2_ATOM__Double) && size == sizeof(double))
        v = static_cast<float>(*static_cast<const double*>(value));
    else if (type == urids.map(LV2_ATOM__Int) && size == sizeof(std::int32_t))
        v = static_cast<float>(*static_cast<const std::int32_t*>(value));
    else if (type == urids.map(LV2_ATOM__Long) && size == sizeof(std::int64_t))
        v = static_cast<float>(*static_cast<const std::int64_t*>(value));
    else
        throw std::runtime_error(std::string("a port value of an unexpected type for ") + symbol);
    for (std::size_t k = 0; k < lv2::controlPortCount; ++k)
        if (lv2::controlPorts[k].symbol == symbol) {
            // Only the connected value changes here; the plug-in sees it at its next run.
            me->controls[k] = v;
            return;
        }
    throw std::runtime_error(std::string("a value for an unknown port ") + symbol);
}

// The four null arguments are directories for files, which these states do without. Port values
// come through portValue, everything else from the plug-in's state interface.
LilvState* Lv2Instance::save() {
    return lilv_state_new_from_instance(owner.plugin(twoChannels), instance, owner.urids.mapFeature(),
                                        nullptr, nullptr, nullptr, nullptr, portValue, this,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, owner.features());
}

void Lv2Instance::restore(const LilvState* state) {
    lilv_state_restore(state, instance, setPortValue, this, 0, owner.features());
}

// Null if the plug-in does not offer the state interface. The interface is part of the plug-in's
// library, so use it only while the instance exists.
const LV2_State_Interface* Lv2Instance::stateInterface() const {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

}  // namespace saturate::test
