// The meter request and response messages exchanged between the processor and the controller.
#pragma once

#include "vst3/vst/ref.h"

namespace saturate {

inline constexpr char voiceMeterRequest[] = "DUNVESK.Saturate.Meter.Request.1";
inline constexpr char voiceMeterResponse[] = "DUNVESK.Saturate.Meter.Response.1";

// A new host message with the given ID, or empty when the host cannot make one.
vst::IPtr<vst::IMessage> meterMessage(vst::IHostApplication* host, const char* id) noexcept;

// The host application a context offers, or empty.
inline vst::IPtr<vst::IHostApplication> meterHost(vst::FUnknown* context) noexcept {
    return vst::query<vst::IHostApplication>(context);
}

// Whether a message carries exactly this ID (compared byte for byte).
bool hasMessageId(vst::IMessage* message, const char* id) noexcept;

}  // namespace saturate
