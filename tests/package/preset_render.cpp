// vantorix-preset-render MODULE PRESET.vstpreset: loads an installed module as a host does, loads the
// preset file into a new processor as a host loads it (its component chunk through setState) and
// renders the same test signal through that processor and through one left at its defaults.
// Succeeds when the file names this module's processor, the processor then saves exactly the file's
// state, and the preset's rendering is finite, not silent and audibly different from the default's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "presets/vst_preset.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"

namespace {

using namespace saturate;
using namespace saturate::vst;
using Bytes = std::vector<std::uint8_t>;

constexpr int blockSize = 512;
constexpr int blocks = 48;  // half a second at 48 kHz, past the latency
constexpr double sampleRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

int refuse(const std::string& message) {
    std::fprintf(stderr, "vantorix-preset-render: %s\n", message.c_str());
    return 1;
}

// A sweep with a loud burst every 100 ms: something every voicing and band reacts to.
double signal(long n) {
    const double t = static_cast<double>(n) / sampleRate;
    const double burst = (n % 4800) < 480 ? 0.9 : 0.2;
    return burst * std::sin(2.0 * pi * (60.0 * t + 4000.0 * t * t));
}

struct Rendering {
    std::vector<double> left;
    bool finite = true;
};

std::optional<Rendering> render(IComponent& component) {
    IPtr<IAudioProcessor> audio = query<IAudioProcessor>(&component);
    ProcessSetup setup{0, kSample32, blockSize, sampleRate};
    SpeakerArrangement in = kStereo, out = kStereo;
    if (!audio || audio->setupProcessing(&setup) != kResultOk ||
        audio->setBusArrangements(&in, 1, &out, 1) != kResultOk || component.setActive(true) != kResultOk ||
        audio->setProcessing(true) != kResultOk)
        return std::nullopt;
    testhost::ProcessBlock block({kSample32, 2, 2, blockSize});
    Rendering result;
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < blockSize; ++k) {
            const double x = signal(static_cast<long>(b) * blockSize + k);
            block.setInput(0, k, x);
            block.setInput(1, k, -x);
        }
        if (audio->process(block.data()) != kResultOk) return std::nullopt;
        for (int k = 0; k < blockSize; ++k) {
            const double y = block.output(0, k);
            result.finite = result.finite && std::isfinite(y) && std::isfinite(block.output(1, k));
            result.left.push_back(y);
        }
    }
    audio->setProcessing(false);
    component.setActive(false);
    return result;
}

double rms(const std::vector<double>& a, const std::vector<double>* minus = nullptr) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = a[i] - (minus ? (*minus)[i] : 0.0);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(a.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return refuse("usage: vantorix-preset-render MODULE PRESET.vstpreset");
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) return refuse(std::string("cannot read ") + argv[2]);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<VstPreset> preset = decodeVstPreset(bytes);
    if (!preset || !preset->chunk(componentChunk))
        return refuse(std::string(argv[2]) + " is not a preset file");

    testhost::LoadedModule module(argv[1]);
    if (!module.ok()) return refuse("cannot load " + std::string(argv[1]) + ": " + module.error());
    const std::optional<Uid> processorClass = module.classId(0);
    if (!processorClass) return refuse("the module lists no processor class");
    if (preset->classId != classIdText(*processorClass))
        return refuse("the preset is for class " + preset->classId + ", not this module's processor");

    IPtr<IComponent> plain = module.create<IComponent>(*processorClass);
    IPtr<IComponent> loaded = module.create<IComponent>(*processorClass);
    if (!plain || !loaded) return refuse("the factory creates no processor");
    const Bytes& state = preset->chunk(componentChunk)->bytes;
    if (loaded->setState(testhost::MemoryStream::create(state).get()) != kResultOk)
        return refuse("the processor refuses the preset's state");
    auto saved = testhost::MemoryStream::create();
    if (loaded->getState(saved.get()) != kResultOk || saved->bytes() != state)
        return refuse("the processor does not save the preset's state back");

    const std::optional<Rendering> dry = render(*plain);
    const std::optional<Rendering> wet = render(*loaded);
    if (!dry || !wet) return refuse("the processor does not process");
    if (!dry->finite || !wet->finite) return refuse("the output holds values that are not finite");
    const double level = rms(wet->left), difference = rms(wet->left, &dry->left);
    std::printf("rendered %d samples: rms %.4f, rms difference from the defaults %.4f\n", blocks * blockSize,
                level, difference);
    if (level < 1e-3) return refuse("the preset's rendering is silent");
    if (difference < 1e-4 * level) return refuse("the preset's rendering is the same as the defaults'");
    return 0;
}
