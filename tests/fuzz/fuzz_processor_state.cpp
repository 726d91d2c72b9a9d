// The processor's saved state as a host hands it back: any bytes through setState. A refused state
// changes nothing; an accepted one leaves exactly the values its block holds (each finite within
// 0..1), read without consuming anything past the block; a host that delivers the bytes in small
// pieces gets a refusal or the same values, never others.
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

vst::IPtr<vst::IComponent> newProcessor() {
    static const auto factory = vst::IPtr<Factory>::adopt(new Factory);
    void* out = nullptr;
    require(factory->createInstance(identity::component.data(), vst::IComponent::iid.data(), &out) ==
                    vst::kResultOk &&
                out,
            "the factory creates a processor");
    return vst::IPtr<vst::IComponent>::adopt(static_cast<vst::IComponent*>(out));
}

Bytes saved(vst::IComponent& component) {
    auto stream = MemoryStream::create();
    require(component.getState(stream.get()) == vst::kResultOk, "getState succeeds");
    return stream->bytes();
}

// setState with the bytes delivered at most chunk bytes per read (0: all at once).
vst::tresult load(vst::IComponent& component, const Bytes& bytes, vst::int32 chunk, vst::int64* consumed) {
    auto stream = MemoryStream::create(bytes);
    stream->limitChunk(chunk);
    const vst::tresult result = component.setState(stream.get());
    if (consumed) *consumed = stream->position();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);
    const Bytes known = blockOf(knownValues());

    auto component = newProcessor();
    require(load(*component, known, 0, nullptr) == vst::kResultOk, "a valid block is accepted");
    vst::int64 consumed = 0;
    const vst::tresult result = load(*component, input, 0, &consumed);
    const Bytes after = saved(*component);

    ParamSet expected = defaults;
    const std::size_t blockSize = decodeBlock(input, expected);
    if (result != vst::kResultOk) {
        require(result == vst::kResultFalse, "a refusal answers kResultFalse");
        require(blockSize == 0, "a valid block is refused");
        require(after == known, "a refused state changed the parameters");
    } else {
        require(blockSize != 0, "an invalid block is accepted");
        require(static_cast<std::size_t>(consumed) == blockSize, "the reader stops at the end of the block");
        ParamSet stored = defaults;
        require(decodeBlock(after, stored) == paramBlockSize, "the saved state is a full block");
        requireNormalized(stored, "an accepted state holds a value outside 0..1");
        require(after == blockOf(expected), "the accepted values differ from the block's");
    }

    auto chunked = newProcessor();
    require(load(*chunked, known, 0, nullptr) == vst::kResultOk, "a valid block is accepted");
    const vst::int32 chunk = size > 0 ? 1 + data[0] % 7 : 1;
    if (load(*chunked, input, chunk, nullptr) == vst::kResultOk)
        require(saved(*chunked) == after, "short reads gave other values");
    else
        require(saved(*chunked) == known, "a refused state changed the parameters");
    return 0;
}
