// The controller's side of the meter exchange: a request with a new ticket on each poll, and the
// checks a response must pass before it replaces the snapshot the editor draws.
#include <cmath>

#include "meter/meter_word.h"
#include "platform/files.h"
#include "vst3/controller/controller.h"
#include "vst3/module/meter_messages.h"

namespace saturate {

using namespace vst;

namespace {

constexpr std::uint64_t largestRoute = 0x7FFFFF;

}  // namespace

void Controller::pollMeter() noexcept {
    if (!peer || !hostApplication) return;
    IPtr<IMessage> request = meterMessage(hostApplication.get(), voiceMeterRequest);
    if (!request) return;
    // The counter must move before the send: notify rejects a ticket above ticketCounter, and the
    // answer may arrive while target->notify is still running. A request that then fails just
    // leaves a gap in the numbers.
    const std::int64_t ticket = ++tickets.ticketCounter;
    IAttributeList* attributes = request->getAttributes();
    if (!attributes || attributes->setInt("ticket", ticket) != kResultOk) return;
    // A reference of its own keeps the peer alive if the member is cleared during the call.
    IPtr<IConnectionPoint> target = peer;
    target->notify(request.get());
}

tresult Controller::notify(IMessage* message) {
    if (!hasMessageId(message, voiceMeterResponse) || !peer) return kResultFalse;
    IAttributeList* attributes = message->getAttributes();
    MeterData& m = meterState;
    int64 ticket = 0, serial = 0;
    // With acceptedTicket 5 and ticketCounter 8, tickets 6 to 8 pass; once 8 is accepted, late
    // answers 6 and 7 are refused.
    if (!attributes || attributes->getInt("ticket", ticket) != kResultOk ||
        ticket <= tickets.acceptedTicket || ticket > tickets.ticketCounter ||
        attributes->getInt("serial", serial) != kResultOk || serial < 0)
        return kInvalidArgument;
    // Collected locally so that a bad fourth level leaves the snapshot and the accepted ticket
    // untouched.
    std::array<float, 4> levels{};
    for (int i = 0; i < 4; ++i) {
        double level = 0.0;
        // The negated range test also rejects NaN.
        if (attributes->getFloat(meterKeys[i], level) != kResultOk || !(level >= 0.0 && level <= 4.0))
            return kInvalidArgument;
        levels[i] = static_cast<float>(level);
    }

    tickets.acceptedTicket = ticket;
    // Returning here leaves meterArrival at the time of the last new data.
    if (serial == m.meterSerial) return kResultOk;  // nothing processed since the last one
    m.meterSerial = serial;
    m.meterArrival = platform::tickCountMs();  // the editor's clock: its ticks compare with this
    int64 route = 0;
    // A missing or out-of-range route becomes 0 without rejecting the response.
    m.route = attributes->getInt("route", route) == kResultOk && route >= 1 &&
                      route <= static_cast<int64>(largestRoute)
                  ? static_cast<std::uint64_t>(route)
                  : 0;
    m.meterLevels = levels;
    const void* data = nullptr;
    uint32 size = 0;
    if (attributes->getBinary("scope", data, size) != kResultOk || !data ||
        !parseScopeBlock(std::span(static_cast<const std::uint8_t*>(data), size), m.scopeBlock))
        m.scopeBlock = ScopeBlock{};
    return kResultOk;
}

void Controller::resetMeter() noexcept {
    // Serial -1 differs from every serial notify accepts, so the next valid response always fills
    // the snapshot. The tickets stay as they are.
    meterState.meterArrival = 0;
    meterState.meterSerial = -1;
    meterState.route = 0;
    meterState.meterLevels = {};
    meterState.scopeBlock = ScopeBlock{};
}

}  // namespace saturate
