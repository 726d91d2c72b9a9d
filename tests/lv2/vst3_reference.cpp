#include "tests/lv2/vst3_reference.h"

#include <memory>
#include <stdexcept>
#include <variant>

#include "meter/meter_word.h"
#include "params/state_codec.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"
#include "vst3/module/meter_messages.h"

namespace saturate::test {
namespace {

using namespace vst;

testhost::LoadedModule& module() {
    static testhost::LoadedModule loaded(VANTORIX_MODULE_PATH);
    if (!loaded.ok()) throw std::runtime_error("cannot load the VST 3 module: " + loaded.error());
    return loaded;
}

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

struct Processor {
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<testhost::HostApplication> host = testhost::HostApplication::create();
    IPtr<testhost::MessageSink> peer = testhost::MessageSink::create();

    Processor(const ParamSet& values, bool stereo, std::int32_t block) {
        const auto cid = module().classId(0);
        require(cid.has_value(), "the module lists no processor");
        component = module().create<IComponent>(*cid);
        processor = query<IAudioProcessor>(component.get());
        require(component && processor, "the module makes no processor");
        require(component->initialize(host.get()) == kResultOk, "initialize");
        require(query<IConnectionPoint>(component.get())->connect(peer.get()) == kResultOk, "connect");

        const auto saved = encodeParamBlock(values);
        auto stream = testhost::MemoryStream::create({saved.begin(), saved.end()});
        require(component->setState(stream.get()) == kResultOk, "setState");
        // The automatable values once more, as doubles: the saved block holds floats.
        testhost::ProcessBlock flush({kSample32, stereo ? 2 : 1, stereo ? 2 : 1, 1});
        flush.setSamples(0);
        for (const Param i : allParams)
            if (hostWritable(i)) flush.changes().add(paramId(i)).point(0, values[i]);
        require(processor->process(flush.data()) == kResultOk, "the flush");

        ProcessSetup setup{0, kSample32, block, 48000.0};
        SpeakerArrangement in = stereo ? kStereo : kMono, out = in;
        require(processor->setupProcessing(&setup) == kResultOk, "setupProcessing");
        require(processor->setBusArrangements(&in, 1, &out, 1) == kResultOk, "setBusArrangements");
        require(component->setActive(true) == kResultOk, "setActive");
        require(processor->setProcessing(true) == kResultOk, "setProcessing");
    }
    ~Processor() {
        processor->setProcessing(false);
        component->setActive(false);
        component->terminate();
    }

    Frames render(const Frames& input, bool stereo, std::int32_t block, const std::vector<PointAt>& points) {
        const int channels = stereo ? 2 : 1;
        testhost::ProcessBlock data({kSample32, channels, channels, block});
        Frames out(input.size());
        for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block)) {
            const auto size = static_cast<std::int32_t>(std::min<std::size_t>(block, input.size() - start));
            data.setSamples(size);
            data.changes().clear();
            for (const PointAt& p : points)
                if (p.at >= static_cast<std::int64_t>(start) &&
                    p.at < static_cast<std::int64_t>(start) + size)
                    data.changes()
                        .add(paramIdBase + static_cast<ParamID>(p.param))
                        .point(static_cast<int32>(p.at - static_cast<std::int64_t>(start)), p.value);
            for (std::int32_t k = 0; k < size; ++k)
                for (int c = 0; c < channels; ++c)
                    data.setInput(c, k, input[start + static_cast<std::size_t>(k)][c]);
            require(processor->process(data.data()) == kResultOk, "process");
            for (std::int32_t k = 0; k < size; ++k) {
                const double left = data.output(0, k);
                out[start + static_cast<std::size_t>(k)] = {left, stereo ? data.output(1, k) : left};
            }
        }
        return out;
    }
};

IPtr<IEditController> controller() {
    const auto cid = module().classId(1);
    require(cid.has_value(), "the module lists no controller");
    auto made = module().create<IEditController>(*cid);
    require(made && made->initialize(nullptr) == kResultOk, "the module makes no controller");
    return made;
}

}  // namespace

std::vector<Vst3Parameter> vst3Parameters() {
    const auto c = controller();
    std::vector<Vst3Parameter> all;
    for (int32 i = 0; i < c->getParameterCount(); ++i) {
        ParameterInfo info{};
        require(c->getParameterInfo(i, &info) == kResultOk, "getParameterInfo");
        all.push_back({info.title, info.units, info.stepCount, info.flags,
                       c->normalizedParamToPlain(info.id, 0.0), c->normalizedParamToPlain(info.id, 1.0),
                       c->normalizedParamToPlain(info.id, info.defaultNormalizedValue)});
    }
    c->terminate();
    return all;
}

std::u16string vst3ValueText(Param param, double normalized) {
    const auto c = controller();
    String128 text{};
    require(c->getParamStringByValue(paramId(param), normalized, text) == kResultOk, "getParamStringByValue");
    c->terminate();
    return text;
}

std::string vst3PluginName() {
    IPtr<IPluginFactory2> factory = query<IPluginFactory2>(module().factory());
    PClassInfo2 info{};
    require(factory && factory->getClassInfo2(0, &info) == kResultOk, "getClassInfo2");
    return info.name;
}

Frames vst3Render(const Frames& input, const ParamSet& values, bool stereo, std::int32_t block,
                  const std::vector<PointAt>& points) {
    Processor p(values, stereo, block);
    return p.render(input, stereo, block, points);
}

Vst3Meter vst3MeterAfter(const Frames& input, const ParamSet& values, bool stereo, std::int32_t block) {
    Processor p(values, stereo, block);
    p.render(input, stereo, block, {});
    auto request = testhost::Message::create();
    request->setMessageID(voiceMeterRequest);
    request->attributeList().setInt("ticket", 1);
    require(query<IConnectionPoint>(p.component.get())->notify(request.get()) == kResultOk,
            "the meter request");
    require(p.peer->received().size() == 1, "no meter response");
    auto& answer = static_cast<testhost::Message*>(p.peer->received()[0].get())->attributeList();
    Vst3Meter meter;
    for (int m = 0; m < 4; ++m) meter.levels[m] = std::get<double>(*answer.find(meterKeys[m]));
    meter.scope = std::get<std::vector<std::uint8_t>>(*answer.find("scope"));
    meter.route = std::get<int64>(*answer.find("route"));
    return meter;
}

}  // namespace saturate::test
