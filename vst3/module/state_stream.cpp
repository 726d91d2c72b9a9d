/*
 * Moves the saved parameter values and the preset title between memory and a host stream. The
 * parameter block must come first and the title block second, since both are read from the
 * stream's current position. The parameter read takes the tag, learns from it how many values
 * follow, and reads just those, which leaves the stream at the start of the title. Encoding and
 * checking the bytes is left to the codec functions.
 */
#include "vst3/module/state_stream.h"

#include <array>

#include "params/state_codec.h"
#include "params/title_block.h"

namespace saturate {
namespace {

using namespace vst;

// One call that must move exactly `size` bytes.
bool readExactly(IBStream* stream, std::uint8_t* buffer, int32 size) noexcept {
    int32 got = 0;
    // A short transfer counts as a failure even when the call reports success; there is no retry
    // for the rest.
    return stream->read(buffer, size, &got) == kResultOk && got == size;
}

bool writeExactly(IBStream* stream, std::uint8_t* buffer, int32 size) noexcept {
    int32 written = 0;
    return stream->write(buffer, size, &written) == kResultOk && written == size;
}

}  // namespace

tresult state(IBStream* stream, ParamSet& values, bool write) noexcept {
    if (!stream) return kInvalidArgument;
    if (write) {
        auto block = encodeParamBlock(values);
        return writeExactly(stream, block.data(), static_cast<int32>(block.size())) ? kResultOk
                                                                                    : kResultFalse;
    }

    std::array<std::uint8_t, paramTagSize> tag{};
    if (!readExactly(stream, tag.data(), paramTagSize)) return kResultFalse;
    const int count = paramBlockValueCount(tag);
    if (count == 0) return kResultFalse;
    std::array<std::uint8_t, paramBlockSize - paramTagSize> body{};
    // Four bytes per value: a count of 18 asks for 72 bytes. The count must not exceed what the
    // body array holds.
    const auto bodySize = static_cast<int32>(4 * count);
    if (!readExactly(stream, body.data(), bodySize)) return kResultFalse;
    return decodeParamValues(tag, std::span(body.data(), static_cast<std::size_t>(bodySize)), values)
               ? kResultOk
               : kResultFalse;
}

tresult writeTitle(IBStream* stream, std::u16string_view title) noexcept {
    if (!stream) return kInvalidArgument;
    // Writing nothing still round-trips: readTitle finds no bytes and returns this same title.
    if (title == noPresetTitle) return kResultOk;
    auto block = encodeTitleBlock(title);
    return writeExactly(stream, block.data(), static_cast<int32>(block.size())) ? kResultOk : kResultFalse;
}

tresult readTitle(IBStream* stream, std::u16string& title) noexcept {
    if (!stream) return kInvalidArgument;
    std::array<std::uint8_t, titleBlockSize> block{};
    int32 got = 0;
    const tresult result = stream->read(block.data(), static_cast<int32>(block.size()), &got);
    if (got == 0) {  // the state ended after the parameter block, whatever the call said
        title = noPresetTitle;
        return kResultOk;
    }
    if (result != kResultOk || got != static_cast<int32>(block.size())) return kResultFalse;
    return decodeTitleBlock(block, title) ? kResultOk : kResultFalse;
}

}  // namespace saturate
