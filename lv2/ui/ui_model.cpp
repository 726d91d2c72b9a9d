#include "lv2/ui/ui_model.h"

#include <lv2/atom/util.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace saturate::lv2 {
namespace {

// How long a written value may take to come back as the host's echo.
constexpr std::uint64_t echoMs = 1000;

bool sameBits(float a, float b) noexcept {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

UiModel::UiModel(const UiHostPorts& ports, LV2_URID_Map& map) noexcept : host(ports), urids(map) {
    lv2_atom_forge_init(&forge, &map);
    session.setHost(&writes);
    session.setObserver(&titles);
}

void UiModel::Written::add(float value, std::uint64_t now) noexcept {
    if (count == capacity) {  // the oldest goes
        for (std::size_t i = 1; i < capacity; ++i) {
            values[i - 1] = values[i];
            times[i - 1] = times[i];
        }
        --count;
    }
    values[count] = value;
    times[count] = now;
    ++count;
}

bool UiModel::Written::take(float value, std::uint64_t now) noexcept {
    std::size_t found = count;
    for (std::size_t i = count; i-- > 0;)
        if (now - times[i] <= echoMs && sameBits(values[i], value)) {
            found = i;
            break;
        }
    if (found == count) return false;
    const std::size_t kept = count - found - 1;
    for (std::size_t i = 0; i < kept; ++i) {
        values[i] = values[found + 1 + i];
        times[i] = times[found + 1 + i];
    }
    count = kept;
    return true;
}

void UiModel::touch(std::uint32_t port, bool grabbed) noexcept {
    if (host.touch && host.touch->touch) host.touch->touch(host.touch->handle, port, grabbed);
}

bool UiModel::PortWrites::beginEdit(Param param) noexcept {
    const int port = controlPortOf(param);
    if (port < 0) return false;
    model.touch(static_cast<std::uint32_t>(port), true);
    return true;
}

bool UiModel::PortWrites::performEdit(Param param, double value) noexcept {
    const int port = controlPortOf(param);
    if (port < 0) return false;
    const float v = portValue(param, value);
    model.written[static_cast<std::size_t>(port)].add(v, platform::tickCountMs());
    model.host.write(model.host.controller, static_cast<std::uint32_t>(port), sizeof v, 0, &v);
    return true;
}

bool UiModel::PortWrites::endEdit(Param param) noexcept {
    const int port = controlPortOf(param);
    if (port < 0) return false;
    model.touch(static_cast<std::uint32_t>(port), false);
    return true;
}

void UiModel::TitleSender::titleChanged() noexcept {
    if (model.takingTitle) return;
    alignas(8) std::array<std::uint8_t, 1024> buffer;
    lv2_atom_forge_set_buffer(&model.forge, buffer.data(), buffer.size());
    if (forgeTitle(model.forge, model.urids, titleOf(model.session.title())))
        model.sendAtom(reinterpret_cast<const LV2_Atom*>(buffer.data()));
}

void UiModel::askInstance() noexcept {
    alignas(8) std::array<std::uint8_t, 64> buffer;
    lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
    if (forgeRequest(forge, urids)) sendAtom(reinterpret_cast<const LV2_Atom*>(buffer.data()));
}

void UiModel::sendAtom(const LV2_Atom* atom) noexcept {
    host.write(host.controller, controlInPort, static_cast<std::uint32_t>(sizeof(LV2_Atom) + atom->size),
               urids.atomEventTransfer, atom);
}

void UiModel::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                        const void* buffer) noexcept {
    if (!buffer) return;
    if (port < controlPortCount && format == 0 && size == sizeof(float)) {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        controlValue(port, value);
    } else if (port == notifyPort && format == urids.atomEventTransfer && size >= sizeof(LV2_Atom)) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        if (atom->size <= size - sizeof(LV2_Atom))
            message(atom, static_cast<std::uint32_t>(sizeof(LV2_Atom) + atom->size));
    }
}

// A value the host reports. The port value of what the session holds, or an echo of a write, is no
// change; anything else is the host's own change, shown at once and counted against undo.
void UiModel::controlValue(std::uint32_t port, float value) noexcept {
    if (!std::isfinite(value)) return;
    const Param param = controlPorts[port].param;
    Written& mine = written[port];
    const std::uint64_t now = platform::tickCountMs();
    const bool echo = mine.take(value, now);
    if (echo || sameBits(value, portValue(param, session.values()[param]))) return;
    mine.count = 0;  // the host went its own way: older writes will not come back
    session.hostValue(param, portNormalized(param, value));
}

void UiModel::message(const LV2_Atom* atom, std::uint32_t size) noexcept {
    MeterMessage meter;
    Title named;
    if (readMeter(urids, atom, size, meter)) {
        const auto serial = static_cast<std::int64_t>(meter.serial);
        if (serial == meterData.meterSerial) return;  // nothing processed since the last one
        meterData.meterSerial = serial;
        meterData.meterLevels = meter.levels;
        meterData.route = meter.route;
        meterData.scopeBlock = meter.scope;
        meterData.meterArrival = platform::tickCountMs();
    } else if (readTitle(urids, atom, size, named)) {
        takingTitle = true;
        session.setPresetTitle(std::u16string(named.view()));
        takingTitle = false;
    }
}

}  // namespace saturate::lv2
