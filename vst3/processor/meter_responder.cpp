// Answers the controller's meter request with the latest published levels, a lock-free snapshot
// of the trace and the route word. Runs on whatever thread the host delivers messages on.
#include "meter/meter_word.h"
#include "vst3/module/meter_messages.h"
#include "vst3/processor/processor.h"

namespace saturate {

using namespace vst;

tresult Processor::notify(IMessage* message) {
    if (!hasMessageId(message, voiceMeterRequest) || !peer || !hostApplication) return kResultFalse;
    IAttributeList* request = message->getAttributes();
    int64 ticket = 0;
    if (!request || request->getInt("ticket", ticket) != kResultOk || ticket <= 0) return kInvalidArgument;

    const auto serial = core.meterSerial();
    const auto word = core.meterWord();
    IPtr<IMessage> response = meterMessage(hostApplication.get(), voiceMeterResponse);
    if (!response) return kResultFalse;
    IAttributeList* attributes = response->getAttributes();
    if (!attributes || attributes->setInt("ticket", ticket) != kResultOk ||
        attributes->setInt("serial", static_cast<int64>(serial)) != kResultOk)
        return kResultFalse;
    for (int m = 0; m < 4; ++m)
        if (attributes->setFloat(meterKeys[m], meterLevel(word, m)) != kResultOk) return kResultFalse;

    ScopeBlock scope;
    core.traceSnapshot(scope);  // all zero when the writer kept moving
    const auto bytes = scope.bytes();
    attributes->setBinary("scope", bytes.data(), static_cast<uint32>(bytes.size()));
    attributes->setInt("route", static_cast<int64>(core.route()));
    IPtr<IConnectionPoint> target = peer;  // the peer may disconnect from inside its notify
    return target->notify(response.get());
}

}  // namespace saturate
