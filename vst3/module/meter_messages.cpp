/*
 * Creates meter messages through the host and recognises them by ID, with a missing host, message
 * or ID treated as an ordinary failure.
 */
#include "vst3/module/meter_messages.h"

#include <cstring>

namespace saturate {

using namespace vst;

IPtr<IMessage> meterMessage(IHostApplication* host, const char* id) noexcept {
    if (!host) return {};
    void* out = nullptr;
    if (host->createInstance(IMessage::iid.data(), IMessage::iid.data(), &out) != kResultOk || !out)
        return {};
    // createInstance already returned a counted reference, so adopt takes it over without adding
    // another.
    auto message = IPtr<IMessage>::adopt(static_cast<IMessage*>(out));
    message->setMessageID(id);
    return message;
}

bool hasMessageId(IMessage* message, const char* id) noexcept {
    const char* own = message ? message->getMessageID() : nullptr;
    return own && std::strcmp(own, id) == 0;
}

}  // namespace saturate
