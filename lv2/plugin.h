// One instance of the LV2 plug-in (stereo or mono): the door from the host's ports to the audio
// core (audio/audio_core.h). Control ports become parameter points at the block's start, so the
// engine's ramps smooth them as they smooth the VST 3 module's points; the editor's messages and
// meter data travel on the two atom ports (lv2/messages.h); the state is the record of
// lv2/state_record.h. run() allocates nothing and takes no lock, whatever the block size.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

#include "audio/audio_core.h"
#include "lv2/messages.h"
#include "lv2/ports.h"
#include "lv2/title.h"

namespace saturate::lv2 {

class Plugin {
public:
    // Sample rates the engine is made for; instantiate refuses others.
    static constexpr double minimumRate = 8000.0, maximumRate = 192000.0;

    // Without a URID map (a host may offer none) the instance plays but has no messages or state.
    Plugin(bool stereo, double sampleRate, LV2_URID_Map* map) noexcept;

    void connect(std::uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run(std::uint32_t frames) noexcept;
    void deactivate() noexcept;

    // save may run beside run(); restore never does (the state extension's threading rules).
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

private:
    // The control ports that changed since the last run, as one point each at offset 0.
    struct PortPoints {
        struct Queue {
            std::optional<Param> parameter;
            double value = 0.0;
            std::optional<Param> param() const noexcept { return parameter; }
            std::int32_t pointCount() const noexcept { return parameter ? 1 : 0; }
            bool point(std::int32_t i, std::int32_t& offset, double& v) const noexcept {
                if (i != 0 || !parameter) return false;
                offset = 0;
                v = value;
                return true;
            }
        };
        std::array<Queue, controlPortCount> queues{};
        std::int32_t count = 0;
        std::int32_t queueCount() const noexcept { return count; }
        Queue queue(std::int32_t q) const noexcept { return queues[static_cast<std::size_t>(q)]; }
    };

    PortPoints changedPorts() noexcept;
    void readMessages() noexcept;
    void render(std::uint32_t frames, const PortPoints& points) noexcept;
    void writeMessages(std::uint32_t frames) noexcept;
    // Appends a message forged into a buffer of its own, whole or not at all.
    template <class Forge>
    bool append(Forge&& forgeMessage) noexcept;

    AudioCore core;
    const bool stereo;
    const bool mapped;
    Urids urids;
    LV2_Atom_Forge forge{};         // onto the notify port
    LV2_Atom_Forge messageForge{};  // into a message's own buffer

    std::array<const float*, controlPortCount> controls{};
    // How ports and state agree. A port carries a single-precision plain value, the state the exact
    // normalized one. Each entry is the port value that the current parameter value stands for (a
    // restore sets it to portValue of the restored value), and a port counts as changed only when
    // it differs from its entry, bit for bit. So when the host writes back the port values saved
    // with the state (lilv restores the state, then the ports), nothing changes and the exact
    // values stand; a port the host moves afterwards wins.
    std::array<float, controlPortCount> portValues{};
    float* latency = nullptr;
    const LV2_Atom_Sequence* fromEditor = nullptr;
    LV2_Atom_Sequence* toEditor = nullptr;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};

    bool starting = true;  // no block ran since activate()
    SharedTitle title;
    bool titlePending = false;  // send the title with the next run
    bool meterRequested = false;
    std::uint32_t meterInterval = 1;  // frames between meter messages: about 30 a second
    std::uint32_t framesSinceMeter = 0;
};

}  // namespace saturate::lv2
