#include "lv2/plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dsp/lane.h"
#include "lv2/state_record.h"
#include "meter/meter_word.h"

namespace saturate::lv2 {
namespace {

constexpr double meterRate = 30.0;  // meter messages per second of audio
// The largest slice of a block the core renders at once (its frame counts are 32-bit signed).
constexpr std::uint32_t maxSlice = 1u << 16;
// Room for the largest message: a meter message (about 1000 bytes) or a title (under 500).
constexpr std::size_t messageBytes = 1536;

bool sameBits(float a, float b) noexcept {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

Plugin::Plugin(bool isStereo, double sampleRate, LV2_URID_Map* map) noexcept
    : stereo(isStereo), mapped(map != nullptr), urids(map ? Urids(*map) : Urids()) {
    if (map) {
        lv2_atom_forge_init(&forge, map);
        lv2_atom_forge_init(&messageForge, map);
    }
    core.setSampleRate(sampleRate);
    core.prepare();
    core.resetMeters();
    meterInterval = static_cast<std::uint32_t>(std::max(1.0, std::round(sampleRate / meterRate)));
    for (std::size_t k = 0; k < controlPortCount; ++k) portValues[k] = portDefault(controlPorts[k].param);
}

void Plugin::connect(std::uint32_t port, void* data) noexcept {
    if (port < controlPortCount) {
        controls[port] = static_cast<const float*>(data);
    } else if (port == latencyPort) {
        latency = static_cast<float*>(data);
    } else if (port == controlInPort) {
        fromEditor = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == notifyPort) {
        toEditor = static_cast<LV2_Atom_Sequence*>(data);
    } else if (port < portCount(stereo)) {
        const std::uint32_t audio = port - firstAudioPort;
        const std::uint32_t channels = stereo ? 2 : 1;
        if (audio < channels)
            inputs[audio] = static_cast<const float*>(data);
        else
            outputs[audio - channels] = static_cast<float*>(data);
    }
}

void Plugin::activate() noexcept {
    core.prepare();
    core.resetMeters();
    starting = true;
    framesSinceMeter = 0;
    if (latency) *latency = static_cast<float>(latencySamples);
}

void Plugin::deactivate() noexcept { core.resetMeters(); }

void Plugin::run(std::uint32_t frames) noexcept {
    if (latency) *latency = static_cast<float>(latencySamples);
    readMessages();
    const PortPoints points = changedPorts();
    if (frames == 0) {
        core.flush(points);
    } else if (starting) {
        // The values the host set before the first block are where the instance starts, not
        // where it ramps to: the engine is prepared with them, as the VST 3 module is when a host
        // activates it after setting its values.
        core.flush(points);
        core.prepare();
        starting = false;
        render(frames, PortPoints{});
    } else {
        render(frames, points);
    }
    writeMessages(frames);
}

Plugin::PortPoints Plugin::changedPorts() noexcept {
    PortPoints points;
    for (std::size_t k = 0; k < controlPortCount; ++k) {
        if (!controls[k]) continue;
        const float value = *controls[k];
        if (sameBits(value, portValues[k])) continue;
        portValues[k] = value;
        const Param param = controlPorts[k].param;
        points.queues[static_cast<std::size_t>(points.count++)] = {param, portNormalized(param, value)};
    }
    return points;
}

void Plugin::render(std::uint32_t frames, const PortPoints& points) noexcept {
    const int channels = stereo ? 2 : 1;
    for (int c = 0; c < channels; ++c)
        if (!outputs[c]) {
            core.flush(points);  // nowhere to write: keep the values for the next block
            return;
        }
    const PortPoints none;
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t slice = std::min(frames - done, maxSlice);
        AudioBlock<float> block;
        block.frames = static_cast<std::int32_t>(slice);
        block.inputChannels = channels;
        block.outputChannels = channels;
        for (int c = 0; c < channels; ++c) {
            block.input[c] = inputs[c] ? inputs[c] + done : nullptr;
            block.output[c] = outputs[c] + done;
        }
        core.render(block, done == 0 ? points : none);
        done += slice;
    }
}

void Plugin::readMessages() noexcept {
    if (!mapped) return;
    forEachEvent(fromEditor, [&](std::int64_t, const LV2_Atom* atom, std::uint32_t size) {
        Title named;
        if (readTitle(urids, atom, size, named)) {
            title.set(named);
            titlePending = true;  // every editor open on this instance shows it
        } else if (isRequest(urids, atom, size)) {
            meterRequested = true;
            titlePending = true;
        }
    });
}

template <class Forge>
bool Plugin::append(Forge&& forgeMessage) noexcept {
    alignas(8) std::array<std::uint8_t, messageBytes> buffer;
    lv2_atom_forge_set_buffer(&messageForge, buffer.data(), buffer.size());
    if (!forgeMessage(messageForge)) return false;
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer.data());
    const std::uint32_t size = static_cast<std::uint32_t>(sizeof(LV2_Atom)) + atom->size;
    if (forge.size - forge.offset < sizeof(LV2_Atom_Event) + lv2_atom_pad_size(size)) return false;
    return lv2_atom_forge_frame_time(&forge, 0) && lv2_atom_forge_write(&forge, atom, size);
}

void Plugin::writeMessages(std::uint32_t frames) noexcept {
    framesSinceMeter += std::min(frames, meterInterval);  // stays below twice the interval
    if (!mapped || !toEditor) return;
    const std::uint32_t capacity = toEditor->atom.size;
    if (capacity < sizeof(LV2_Atom_Sequence)) return;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(toEditor), capacity);
    LV2_Atom_Forge_Frame sequence;
    if (!lv2_atom_forge_sequence_head(&forge, &sequence, 0)) return;

    if (titlePending) {
        const Title current = title.get();
        titlePending = !append([&](LV2_Atom_Forge& f) { return forgeTitle(f, urids, current); });
    }
    if (meterRequested || framesSinceMeter >= meterInterval) {
        MeterMessage meter;
        meter.serial = core.meterSerial();
        const std::uint64_t word = core.meterWord();
        for (int m = 0; m < 4; ++m) meter.levels[m] = static_cast<float>(meterLevel(word, m));
        meter.route = core.route();
        core.traceSnapshot(meter.scope);
        append([&](LV2_Atom_Forge& f) { return forgeMeter(f, urids, meter); });
        framesSinceMeter = meterRequested ? 0 : framesSinceMeter - meterInterval;
        meterRequested = false;
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

LV2_State_Status Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    const StateRecord record = encodeState({core.currentValues(), title.get()});
    return store(handle, urids.state, record.data(), record.size(), urids.atomChunk,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept {
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    bool whole = true;
    const void* bytes = retrieve(handle, urids.state, &size, &type, &flags);
    if (!bytes) {
        whole = false;
        bytes = retrieve(handle, urids.preset, &size, &type, &flags);
    }
    if (!bytes) return LV2_STATE_ERR_NO_PROPERTY;
    if (type != urids.atomChunk) return LV2_STATE_ERR_BAD_TYPE;
    PluginState state;
    if (!decodeState({static_cast<const std::uint8_t*>(bytes), size}, state)) return LV2_STATE_ERR_UNKNOWN;

    for (const Param p : allParams)
        if (whole || presetSets(p)) core.setValue(p, state.values[p]);
    for (std::size_t k = 0; k < controlPortCount; ++k) {
        const Param param = controlPorts[k].param;
        if (whole || presetSets(param)) portValues[k] = portValue(param, state.values[param]);
    }
    title.set(state.title);
    titlePending = true;
    return LV2_STATE_SUCCESS;
}

}  // namespace saturate::lv2
