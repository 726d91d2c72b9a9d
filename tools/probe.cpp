// Loads a built plug-in module as a host does, lists its classes, renders a fixed signal through
// its processor with scheduled parameter changes and writes the output as raw little-endian
// 32-bit floats (interleaved stereo). With --compare it checks two such renderings against each
// other, so the same input can be rendered by the Linux and the Windows module and compared.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "params/parameters.h"
#include "tests/host/host_application.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"
#include "tools/test_signal.h"

namespace {

using namespace saturate;
using namespace saturate::vst;

// The argument count selects between two jobs that share only the raw float format. Rendering
// loads the module, takes its first class as the processor, sets it up, feeds it fixed-size blocks
// with the scheduled changes, and writes the output only after all blocks have succeeded.
// Comparing reads two such files back and reduces them to their largest sample difference. Signal,
// block size and schedule are constants, so two renderings differ only by the module that made
// them. The exit code is 0 for success or a match, 1 for a failure or mismatch, and 2 for wrong
// usage.
constexpr double sampleRate = 48000.0;
constexpr int32 blockSize = 256;
// 200 blocks of 256 frames make 51200 frames, about 1.07 seconds. A schedule entry with a block
// number of 200 or more would never be sent.
constexpr int blocks = 200;

// One parameter point: offset counts frames from the start of its block, so it must stay below
// blockSize. Block 4 with offset 17 lands on frame 4 * 256 + 17 = 1041 of the rendering.
struct Change {
    int block;
    Param param;
    int32 offset;
    double value;
};

// Every kind of change a host sends: a point inside a block, a voicing switch, an Output ramp,
// oversampling switches both ways, cuts, band weights, and bypass.
constexpr Change schedule[] = {
    {4, drive, 17, 0.75},           {10, colour, 0, 1.0 / 6.0}, {20, output, 100, 0.3},
    {20, output, 200, 0.6},         {30, oversampling, 5, 1.0}, {45, tone, 64, 0.8},
    {60, lowCutFrequency, 50, 0.3}, {60, highMix, 51, 0.4},     {90, oversampling, 0, 1.0 / 3.0},
    {100, colour, 200, 5.0 / 6.0},  {120, compensate, 0, 1.0},  {150, oversampling, 9, 0.0},
    {170, bypass, 128, 1.0},
};

// The class lines need the IPluginFactory2 interface; a factory without it still gets its factory
// line, but its classes are skipped. The structs start zeroed, so a call that fills nothing leaves
// empty strings to print.
void printClasses(const testhost::LoadedModule& module) {
    PFactoryInfo info{};
    module.factory()->getFactoryInfo(&info);
    std::printf("factory: %s (%s), flags %d\n", info.vendor, info.url, info.flags);
    IPtr<IPluginFactory2> factory2 = query<IPluginFactory2>(module.factory());
    const int32 count = module.factory()->countClasses();
    for (int32 i = 0; i < count; ++i) {
        PClassInfo2 c{};
        if (!factory2 || factory2->getClassInfo2(i, &c) != kResultOk) continue;
        std::printf("class %d: %s | %s | %s | %s | %s\n", i, c.name, c.category, c.subCategories, c.version,
                    c.sdkVersion);
    }
}

// The module is declared before everything obtained from it, so it is destroyed last. Code and
// vtables of the component live in the module, which must stay loaded until the last reference is
// gone.
int render(const char* modulePath, const char* outputPath) {
    testhost::LoadedModule module(modulePath);
    if (!module.ok()) {
        std::fprintf(stderr, "cannot load %s: %s\n", modulePath, module.error().c_str());
        return 1;
    }
    printClasses(module);
    const auto componentId = module.classId(0);
    if (!componentId) {
        std::fprintf(stderr, "the module lists no classes\n");
        return 1;
    }

    std::vector<float> output;
    {
        // The inner scope releases the component and processor before the output is written.
        IPtr<IComponent> component = module.create<IComponent>(*componentId);
        IPtr<IAudioProcessor> processor = query<IAudioProcessor>(component.get());
        if (!component || !processor) {
            std::fprintf(stderr, "the module cannot create its audio processor\n");
            return 1;
        }
        IPtr<testhost::HostApplication> host = testhost::HostApplication::create();
        component->initialize(host.get());
        SpeakerArrangement stereo = kStereo, stereoOut = kStereo;
        ProcessSetup setup{0, kSample32, blockSize, sampleRate};
        // The order follows the VST 3 life cycle: buses and set-up are fixed while the component
        // is inactive, then it is activated, then processing starts. The && chain stops at the
        // first refusal, so no later step runs on a failed one.
        if (processor->setBusArrangements(&stereo, 1, &stereoOut, 1) != kResultOk ||
            processor->setupProcessing(&setup) != kResultOk || component->setActive(1) != kResultOk ||
            processor->setProcessing(1) != kResultOk) {
            std::fprintf(stderr, "the processor refused its set-up\n");
            return 1;
        }

        // The integer product is formed first and then divided as a double: 51200 / 48000.0. The
        // block loop reads two values per frame, 102400 in all.
        const std::vector<double> input = tools::drumsAndSweep(sampleRate, blocks * blockSize / sampleRate);
        testhost::ProcessBlock block({kSample32, 2, 2, blockSize});
        for (int b = 0; b < blocks; ++b) {
            block.detachChanges();
            // VST 3 expects the points of a parameter in rising offset order, so entries for the
            // same block and parameter must be listed that way, as the two Output points of block
            // 20 are at 100 and 200.
            for (const Change& c : schedule)
                if (c.block == b) block.changes().add(paramId(c.param)).point(c.offset, c.value);
            // The input is interleaved while the block is addressed by channel. Block 3, frame 10,
            // right channel reads index 2 * (3 * 256 + 10) + 1 = 1557.
            for (int32 k = 0; k < blockSize; ++k)
                for (int ch = 0; ch < 2; ++ch) block.setInput(ch, k, input[2 * (b * blockSize + k) + ch]);
            if (processor->process(block.data()) != kResultOk) {
                std::fprintf(stderr, "process failed in block %d\n", b);
                return 1;
            }
            for (int32 k = 0; k < blockSize; ++k)
                for (int ch = 0; ch < 2; ++ch) output.push_back(static_cast<float>(block.output(ch, k)));
        }
        // Teardown mirrors the set-up in reverse and must happen while the module is still loaded.
        processor->setProcessing(0);
        component->setActive(0);
        component->terminate();
    }

    double peak = 0.0;
    for (float s : output) peak = std::max(peak, std::abs(static_cast<double>(s)));
    std::ofstream file(outputPath, std::ios::binary | std::ios::trunc);
    // Shifting the bytes out fixes the order as little-endian whatever the machine uses. 1.0f has
    // the bits 0x3F800000 and is written as 00 00 80 3F.
    for (float s : output) {
        std::uint32_t bits;
        std::memcpy(&bits, &s, 4);
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        file.write(reinterpret_cast<const char*>(bytes), 4);
    }
    if (!file.good()) {
        std::fprintf(stderr, "cannot write %s\n", outputPath);
        return 1;
    }
    std::printf("rendered %zu frames, peak %.6f, into %s\n", output.size() / 2, peak, outputPath);
    return 0;
}

// Returns false for a file that cannot be opened, is empty or does not hold a whole number of
// floats; out may already have been filled by then.
bool readFloats(const char* path, std::vector<float>& out) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) return false;
    // The division rounds down, so a stray tail is never indexed: 10 bytes give two floats, and
    // the size check at the end then returns false.
    out.resize(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Only the top byte needs the cast. The others fit into int after promotion, but a byte of
        // 128 or more shifted by 24 would not.
        const std::uint32_t bits = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        std::memcpy(&out[i], &bits, 4);
    }
    return bytes.size() % 4 == 0 && !bytes.empty();
}

// Renderings of different length are a mismatch whatever the tolerance, since samples are paired
// by index.
int compare(const char* a, const char* b, double tolerance) {
    std::vector<float> first, second;
    if (!readFloats(a, first) || !readFloats(b, second)) {
        std::fprintf(stderr, "cannot read both renderings\n");
        return 1;
    }
    if (first.size() != second.size()) {
        std::fprintf(stderr, "lengths differ: %zu and %zu samples\n", first.size(), second.size());
        return 1;
    }
    double worst = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double d = std::abs(static_cast<double>(first[i]) - second[i]);
        if (!(d <= worst)) worst = d, at = i;
    }
    // The position is a sample index over both channels, so halving it gives the frame: sample
    // 4001 is the right channel of frame 2000.
    std::printf("largest difference %.3g at frame %zu (tolerance %.3g)\n", worst, at / 2, tolerance);
    return worst <= tolerance ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) return render(argv[1], argv[2]);
    // A tolerance that is not a number becomes 0, the strictest one.
    if (argc == 5 && std::strcmp(argv[1], "--compare") == 0)
        return compare(argv[2], argv[3], std::atof(argv[4]));
    std::fprintf(stderr, "usage: vantorix-probe MODULE OUTPUT.f32\n"
                         "       vantorix-probe --compare A.f32 B.f32 TOLERANCE\n");
    return 2;
}
