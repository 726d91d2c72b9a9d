// The controller's two states as a host hands them back. The first byte chooses the call (even:
// setState, the controller's own state with its title block; odd: setComponentState, the
// processor's state), the rest is the stream. A refused state changes neither the parameters nor
// the title; an accepted one holds only values finite within 0..1, and the state saved afterwards
// reads back into a fresh controller as the same state.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/host/memory_stream.h"
#include "vst3/module/class_ids.h"
#include "vst3/module/factory.h"

using namespace saturate;
using namespace saturate::fuzz;
using testhost::MemoryStream;

namespace {

vst::IPtr<vst::IEditController> newController() {
    static const auto factory = vst::IPtr<Factory>::adopt(new Factory);
    void* out = nullptr;
    require(factory->createInstance(identity::controller.data(), vst::IEditController::iid.data(), &out) ==
                    vst::kResultOk &&
                out,
            "the factory creates a controller");
    return vst::IPtr<vst::IEditController>::adopt(static_cast<vst::IEditController*>(out));
}

Bytes saved(vst::IEditController& controller) {
    auto stream = MemoryStream::create();
    require(controller.getState(stream.get()) == vst::kResultOk, "getState succeeds");
    return stream->bytes();
}

vst::tresult load(vst::IEditController& controller, const Bytes& bytes, bool component) {
    auto stream = MemoryStream::create(bytes);
    return component ? controller.setComponentState(stream.get()) : controller.setState(stream.get());
}

// The known values followed by a title block for "Known".
Bytes knownState() {
    Bytes bytes = blockOf(knownValues());
    Bytes title(256, 0);
    const char16_t text[] = u"Known";
    title[0] = 'V', title[1] = 'L', title[2] = 'T', title[3] = '1';
    title[4] = 5;
    for (std::size_t k = 0; k < 5; ++k) title[6 + 2 * k] = static_cast<std::uint8_t>(text[k]);
    bytes.insert(bytes.end(), title.begin(), title.end());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool component = data[0] % 2 == 1;
    const Bytes input(data + 1, data + size);

    auto controller = newController();
    const Bytes known = knownState();
    require(load(*controller, known, false) == vst::kResultOk, "a valid state is accepted");
    const Bytes before = saved(*controller);
    require(before == known, "a valid state saves as it was read");

    const vst::tresult result = load(*controller, input, component);
    const Bytes after = saved(*controller);
    ParamSet expected = defaults;
    const bool validBlock = decodeBlock(input, expected) != 0;
    if (result != vst::kResultOk) {
        require(after == before, "a refused state changed the controller");
        if (component) require(!validBlock, "a valid processor state is refused");
        return 0;
    }
    require(validBlock, "an invalid parameter block is accepted");
    for (const Param i : allParams) {
        const double value = controller->getParamNormalized(paramId(i));
        require(normalized(value), "an accepted state holds a value outside 0..1");
        require(value == expected[slot(i)], "the accepted values differ from the block's");
    }
    if (component)
        require(Bytes(after.begin() + paramBlockSize, after.end()) ==
                    Bytes(known.begin() + paramBlockSize, known.end()),
                "a processor state changed the title");

    auto fresh = newController();
    require(load(*fresh, after, false) == vst::kResultOk, "a saved state is refused");
    require(saved(*fresh) == after, "a saved state reads back as another");
    return 0;
}
