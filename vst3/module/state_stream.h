// Reading and writing the saved-state blocks through a host stream. The byte formats live in
// params/; this is only the stream side: which calls are made and what counts as a failure.
#pragma once

#include <string>
#include <string_view>

#include "params/parameters.h"
#include "params/title_block.h"
#include "vst3/vst/interfaces.h"

namespace saturate {

// Writes (write true) or reads the parameter block. A read stores into values only on success.
// kResultOk, kResultFalse on any failed call, short count or invalid data, kInvalidArgument for no stream.
vst::tresult state(vst::IBStream* stream, ParamSet& values, bool write) noexcept;

// Writes the title block after the parameter block; nothing for the no-preset title.
vst::tresult writeTitle(vst::IBStream* stream, std::u16string_view title) noexcept;

// Reads the title block that may follow the parameter block. A stream that ends before it gives the
// no-preset title; a partial or invalid block gives kResultFalse with title unchanged.
vst::tresult readTitle(vst::IBStream* stream, std::u16string& title) noexcept;

}  // namespace saturate
