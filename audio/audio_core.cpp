#include "audio/audio_core.h"

#include "meter/meter_word.h"

namespace saturate {

AudioCore::AudioCore() noexcept {
    for (int i = 0; i < paramCount; ++i) values[i].store(defaults[i]);
    engine.prepare(currentRate, defaults);
}

ParamSet AudioCore::currentValues() const noexcept {
    ParamSet current;
    for (const Param p : allParams) current[p] = value(p);
    return current;
}

void AudioCore::prepare() noexcept {
    for (const Param p : allParams) appliedValues[p] = value(p);
    engine.prepare(currentRate, appliedValues);
}

void AudioCore::resetMeters() noexcept {
    voiceMeter = VoiceMeter{};
    voiceMeter.decay = static_cast<float>(std::exp(-1.0 / (0.042 * currentRate)));  // a 42 ms release
    trace.reset(currentRate);
    routeBits.store(0, std::memory_order_relaxed);
    publishMeters();
}

void AudioCore::applyValue(Param param, double value) noexcept {
    const double v = normal(value);
    values[param].store(v, std::memory_order_relaxed);
    if (v != appliedValues[param]) {
        appliedValues[param] = v;
        engine.applyParam(param, v);
    }
}

void AudioCore::publish(int inputChannels, bool monoOutput) noexcept {
    routeBits.store(routeWord(appliedValues, inputChannels, monoOutput), std::memory_order_relaxed);
    publishMeters();
}

void AudioCore::publishMeters() noexcept {
    word.store(packMeterWord(voiceMeter), std::memory_order_relaxed);
    serial.fetch_add(1);
}

}  // namespace saturate
