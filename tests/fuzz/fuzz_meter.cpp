// The meter exchange with a hostile or broken peer. Input: one flag byte (bit k set: key k is
// present: ticket, serial, the four levels, route, scope), the ticket as a signed byte, then the
// serial, the four levels and the route as raw little-endian 64-bit fields, then the scope bytes.
// The controller (three requests sent) gets the response; the processor gets the same ticket in a
// request. Whatever arrives, the controller's snapshot keeps levels finite within 0..4, a route
// within its 23 bits and a scope block that is empty or valid; a refused response changes nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "meter/meter_word.h"
#include "meter/scope_block.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "vst3/controller/controller.h"
#include "vst3/module/class_ids.h"
#include "vst3/module/factory.h"
#include "vst3/module/meter_messages.h"

using namespace saturate;
using namespace saturate::fuzz;

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : at(data), left(size) {}
    std::uint8_t byte() {
        if (left == 0) return 0;
        --left;
        return *at++;
    }
    template <class T>
    T raw() {
        std::array<std::uint8_t, sizeof(T)> bytes{};
        for (auto& b : bytes) b = byte();
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
    std::span<const std::uint8_t> rest() const { return {at, left}; }

private:
    const std::uint8_t* at;
    std::size_t left;
};

bool validScope(const ScopeBlock& s) {
    if (s == ScopeBlock{}) return true;
    if (s.count > scopePoints || s.bucketMicros < scopeMinMicros || s.bucketMicros > scopeMaxMicros)
        return false;
    for (std::size_t k = s.count; k < scopePoints; ++k)
        if (s.points[k] != 0) return false;  // the block's documented form
    return true;
}

bool sameSnapshot(const Controller::MeterSnapshot& a, const Controller::MeterSnapshot& b) {
    return a.ticketCounter == b.ticketCounter && a.acceptedTicket == b.acceptedTicket &&
           a.meterSerial == b.meterSerial && a.route == b.route && a.meterLevels == b.meterLevels &&
           a.scopeBlock == b.scopeBlock && a.meterArrival == b.meterArrival;
}

void requireSound(const Controller::MeterSnapshot& m) {
    for (float level : m.meterLevels)
        require(std::isfinite(level) && level >= 0.0f && level <= 4.0f, "a kept level outside 0..4");
    require(m.route <= routeMask, "a kept route word with bits beyond its 23");
    require(validScope(m.scopeBlock), "a kept scope block that is neither empty nor valid");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t present = in.byte();
    const auto ticket = static_cast<std::int64_t>(static_cast<std::int8_t>(in.byte()));
    const auto serial = in.raw<std::int64_t>();
    std::array<double, 4> levels{};
    for (double& level : levels) level = in.raw<double>();
    const auto route = in.raw<std::int64_t>();
    const auto scope = in.rest();

    // The scope record alone: accepted exactly when it is valid, refused as the empty block.
    ScopeBlock parsed;
    parsed.count = 1;
    if (parseScopeBlock(scope, parsed)) {
        require(scope.size() == scopeBlockBytes, "a scope record of another size is accepted");
        require(validScope(parsed), "an accepted scope record keeps points beyond its count");
        const auto written = parsed.bytes();
        require(std::memcmp(written.data(), scope.data(), 8 + 8 * parsed.count) == 0,
                "an accepted scope record's points differ from the record's");
    } else
        require(parsed == ScopeBlock{}, "a refused scope record left something behind");

    auto host = testhost::HostApplication::create();
    auto sink = testhost::MessageSink::create();
    auto controller = vst::IPtr<Controller>::adopt(new Controller);
    controller->initialize(host.get());
    require(controller->connect(sink.get()) == vst::kResultOk, "the controller connects");
    for (int k = 0; k < 3; ++k) controller->pollMeter();

    auto response = testhost::Message::create();
    response->setMessageID(voiceMeterResponse);
    vst::IAttributeList* attributes = response->getAttributes();
    if (present & 1) attributes->setInt("ticket", ticket);
    if (present & 2) attributes->setInt("serial", serial);
    for (int m = 0; m < 4; ++m)
        if (present & (4 << m)) attributes->setFloat(meterKeys[static_cast<std::size_t>(m)], levels[m]);
    if (present & 64) attributes->setInt("route", route);
    if (present & 128) attributes->setBinary("scope", scope.data(), static_cast<vst::uint32>(scope.size()));

    const Controller::MeterSnapshot before = controller->meterSnapshot();
    const vst::tresult answer = controller->notify(response.get());
    if (answer != vst::kResultOk)
        require(sameSnapshot(before, controller->meterSnapshot()), "a refused response changed the meter");
    requireSound(controller->meterSnapshot());
    controller->disconnect(sink.get());
    controller->terminate();

    // The processor answers a request only for a positive ticket, and echoes it.
    void* out = nullptr;
    static const auto factory = vst::IPtr<Factory>::adopt(new Factory);
    require(factory->createInstance(identity::component.data(), vst::IConnectionPoint::iid.data(), &out) ==
                vst::kResultOk,
            "the factory creates a processor");
    auto processor = vst::IPtr<vst::IConnectionPoint>::adopt(static_cast<vst::IConnectionPoint*>(out));
    auto component = vst::query<vst::IComponent>(processor.get());
    component->initialize(host.get());
    auto processorSink = testhost::MessageSink::create();
    processor->connect(processorSink.get());
    auto request = testhost::Message::create();
    request->setMessageID(voiceMeterRequest);
    if (present & 1) request->getAttributes()->setInt("ticket", serial);
    const vst::tresult reply = processor->notify(request.get());
    require((reply == vst::kResultOk) == ((present & 1) && serial > 0),
            "a request answered against its ticket");
    if (reply == vst::kResultOk) {
        require(processorSink->received().size() == 1, "one response per request");
        vst::int64 echoed = 0;
        require(processorSink->received()[0]->getAttributes()->getInt("ticket", echoed) == vst::kResultOk &&
                    echoed == serial,
                "the response carries another ticket");
    }
    processor->disconnect(processorSink.get());
    component->terminate();
    return 0;
}
