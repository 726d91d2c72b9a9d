// What an LV2 host hands an instance and its editor: a saved state record, and atoms on the message
// ports. Input: one byte choosing the reader, then its bytes. A refused record or message changes
// nothing; an accepted record holds only values finite within 0..1 and writes back as the same
// bytes' meaning; an accepted meter message holds levels finite within 0..4.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lv2/messages.h"
#include "lv2/state_record.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace saturate;
using namespace saturate::fuzz;

namespace {

// URIDs as a host maps them: a number per URI, in the order asked.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& known = *static_cast<std::vector<std::string>*>(handle);
    const auto found = std::find(known.begin(), known.end(), uri);
    if (found != known.end()) return static_cast<LV2_URID>(found - known.begin() + 1);
    known.emplace_back(uri);
    return static_cast<LV2_URID>(known.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        lv2::PluginState state;
        state.values = knownValues();
        const lv2::PluginState before = state;
        if (!lv2::decodeState(bytes, state)) {
            require(state.values == before.values && state.title == before.title,
                    "a refused state changed the instance");
            return 0;
        }
        require(bytes.size() == lv2::stateRecordSize, "a state of another size is accepted");
        requireNormalized(state.values, "an accepted state holds a value outside 0..1");
        lv2::PluginState again;
        require(lv2::decodeState(lv2::encodeState(state), again), "a written state is refused");
        require(again.values == state.values && again.title == state.title,
                "a written state reads back otherwise");
        return 0;
    }

    static std::vector<std::string> uris;
    static LV2_URID_Map map{&uris, mapUri};
    static const lv2::Urids urids(map);
    // The atom as a host's buffer holds it: aligned, its size as given by the input.
    std::vector<std::uint64_t> buffer(bytes.size() / 8 + 2, 0);
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer.data());
    const auto length = static_cast<std::uint32_t>(bytes.size());

    lv2::Title title = lv2::titleOf(u"untouched");
    const lv2::Title titleBefore = title;
    if (!lv2::readTitle(urids, atom, length, title))
        require(title == titleBefore, "a refused title changed it");
    lv2::MeterMessage meter;
    meter.serial = 7;
    const lv2::MeterMessage meterBefore = meter;
    if (lv2::readMeter(urids, atom, length, meter)) {
        for (float level : meter.levels)
            require(std::isfinite(level) && level >= 0.0f && level <= 4.0f,
                    "an accepted meter level is outside 0..4");
    } else {
        require(meter == meterBefore, "a refused meter message changed the reading");
    }
    lv2::isRequest(urids, atom, length);
    return 0;
}
