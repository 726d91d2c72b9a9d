// A small LV2 host over lilv, as the tests drive the built bundle: a world that loads
// VANTORIX.lv2 (and the installed LV2 vocabularies, for the plug-in classes), a URID map, and
// instances with every port connected to buffers owned here. Messages to the editor are read back
// and parsed after each run; states go through lilv as hosts save and restore them.
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp/engine.h"
#include "lv2/messages.h"
#include "lv2/ports.h"
#include "params/parameters.h"
#include "tests/params/param_print.h"

namespace saturate::test {

using Frames = std::vector<Frame>;

// Deterministic noise in -amplitude..amplitude, independent per channel.
Frames noise(std::size_t frames, double amplitude, std::uint64_t seed = 1);
// Largest absolute difference of two renderings over both channels (infinity if the sizes differ).
double maxDifference(const Frames& a, const Frames& b);
// Whether two renderings are equal bit for bit.
bool identical(const Frames& a, const Frames& b);
// An ASCII text of the tables (names, titles) as a narrow string.
std::string narrow(std::u16string_view text);

class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() noexcept { return &mapData; }
    LV2_URID_Unmap* unmapFeature() noexcept { return &unmapData; }

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;  // by URID - 1
    LV2_URID_Map mapData{};
    LV2_URID_Unmap unmapData{};
};

class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world = nullptr;
    UridMap urids;
    lv2::Urids uris{*urids.mapFeature()};
    const LilvPlugin* plugin(bool stereo) const;
    // The factory presets lilv lists for a plug-in, with their data loaded.
    std::vector<const LilvNode*> presets(bool stereo);
    // Features handed to instances and state calls: the URID map and unmap.
    const LV2_Feature* const* features() const noexcept { return featureList.data(); }
    // A node owned by the world for a URI.
    const LilvNode* node(const std::string& uri);
    // The rdfs:label of a resource, or empty.
    std::string label(const LilvNode* resource);

private:
    LV2_Feature mapFeature{}, unmapFeature{};
    std::array<const LV2_Feature*, 3> featureList{};
    std::map<std::string, LilvNode*> nodes;
    std::vector<LilvNodes*> lists;
};

class Lv2Instance {
public:
    // capacity: the largest block run() takes. withMap false instantiates without a URID map.
    Lv2Instance(Lv2World& world, bool stereo, double rate = 48000.0, std::uint32_t capacity = 8192,
                bool withMap = true);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool ok() const noexcept { return instance != nullptr; }
    LilvInstance* raw() const noexcept { return instance; }
    bool stereo() const noexcept { return twoChannels; }

    // Control ports, by parameter index, as port values; all start at their defaults.
    float& control(Param param);
    void setNormalized(Param param, double value) { control(param) = lv2::portValue(param, value); }
    float latency() const noexcept { return latencyValue; }

    void activate();
    void deactivate();
    // Queues messages for the next run's control port.
    void sendTitle(const lv2::Title& title);
    void sendRequest();
    void sendRaw(const std::vector<std::uint8_t>& atom);  // a whole atom, header included

    // One run of `frames` over the buffers; the notify port's messages land in meters() and titles().
    // The same in three steps, so a test can watch the instance's part alone.
    void run(std::uint32_t frames);
    void prepareRun();
    void runInstance(std::uint32_t frames) { lilv_instance_run(instance, frames); }
    // Offers the notify port's capacity again (part of prepareRun), as a host does before each run.
    void offerNotify() noexcept;
    void collectMessages();
    // Bytes the notify port offers (at most its buffer, 8192).
    void setNotifyCapacity(std::uint32_t bytes) { notifyCapacity = bytes; }
    // Connects each output channel to its input channel's buffer, as hosts that process in place do.
    void connectInPlace();
    // Connects a port to nothing, as a host may leave an optional one.
    void disconnect(std::uint32_t port) { lilv_instance_connect_port(instance, port, nullptr); }
    std::vector<float>& input(int channel) { return inputs[static_cast<std::size_t>(channel)]; }
    const std::vector<float>& output(int channel) const { return outputs[static_cast<std::size_t>(channel)]; }

    // Feeds input in blocks of the given sizes (repeating the list), each through run(); a mono
    // instance takes channel 0 and gives its output in both channels of the result.
    Frames render(const Frames& input, const std::vector<std::uint32_t>& blocks);

    const std::vector<lv2::MeterMessage>& meters() const noexcept { return meterMessages; }
    const std::vector<lv2::Title>& titles() const noexcept { return titleMessages; }
    void clearMessages() {
        meterMessages.clear();
        titleMessages.clear();
    }

    // lilv's snapshot of the instance (ports and state); the caller frees it.
    LilvState* save();
    // lilv's restore: the state interface, then the port values through the host's callback.
    void restore(const LilvState* state);
    // The plug-in's own state interface, for a host that hands it properties directly.
    const LV2_State_Interface* stateInterface() const;

private:
    static const void* portValue(const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type);
    static void setPortValue(const char* symbol, void* self, const void* value, std::uint32_t size,
                             std::uint32_t type);
    void connectAll();

    Lv2World& owner;
    bool twoChannels;
    std::uint32_t capacity;
    LilvInstance* instance = nullptr;
    std::array<float, lv2::controlPortCount> controls{};
    float latencyValue = -1.0f;
    std::vector<std::uint64_t> controlIn, notifyOut;  // 8-byte aligned atom buffers
    std::uint32_t notifyCapacity = 8192;
    bool inPlace = false;
    std::vector<std::vector<std::uint8_t>> pending;
    std::array<std::vector<float>, 2> inputs, outputs;
    std::vector<lv2::MeterMessage> meterMessages;
    std::vector<lv2::Title> titleMessages;
};

}  // namespace saturate::test
