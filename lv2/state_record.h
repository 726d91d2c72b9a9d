// The bytes an instance saves as its state, version 1 (404 bytes, little-endian):
//
//   offset   size   field
//   0        4      tag "VXS1": the version
//   4        144    the eighteen normalized values as IEEE doubles, in parameter order, exact
//   148      256    the preset title as the title block (params/title_block.h)
//
// A reader accepts only its own tag, values that are finite within 0..1 and a valid title block;
// anything else (another size, a later version's tag) is refused whole. A factory preset carries
// the same record, of which it applies all but Bypass, Oversampling and the three read-only
// parameters. The record is saved as an atom:Chunk under the property stateUri (presetUri for a
// preset; lv2/identity.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "lv2/title.h"
#include "params/parameters.h"
#include "params/title_block.h"

namespace saturate::lv2 {

inline constexpr std::size_t stateTagSize = 4;
inline constexpr std::size_t stateRecordSize = stateTagSize + 8 * paramCount + titleBlockSize;

struct PluginState {
    ParamSet values = defaults;
    Title title = titleOf(noPresetTitle);
};

using StateRecord = std::array<std::uint8_t, stateRecordSize>;

StateRecord encodeState(const PluginState& state) noexcept;

// On success out holds the record's values and title; on any failure out is untouched.
bool decodeState(std::span<const std::uint8_t> bytes, PluginState& out) noexcept;

}  // namespace saturate::lv2
