// The factory presets as hosts without a preset folder list them: the one program list of the root
// unit, and the list parameter hosts set to choose a program from it. The parameter follows its
// ID after the eighteen; it is no part of the processor's state, and the processor ignores it.
#pragma once

#include <cstdint>
#include <string_view>

#include "params/parameters.h"
#include "presets/factory_presets.h"
#include "vst3/vst/types.h"

namespace saturate {

inline constexpr vst::ParamID programParamId = paramIdBase + paramCount;
inline constexpr int programCount = static_cast<int>(factoryPresets.size());
inline constexpr vst::ProgramListID factoryListId = 1;
inline constexpr std::u16string_view programListName = u"Factory Presets";
inline constexpr std::u16string_view programParamTitle = u"Factory Preset";
inline constexpr std::u16string_view rootUnitName = u"VANTORIX";
// Not automatable: a program is applied by the controller as edits of the other parameters, which
// is where automation belongs.
inline constexpr std::int32_t programParamFlags = flagList | flagProgramChange;

// The program a normalized value selects: the nearest step, values outside 0..1 clamped; -1 for a
// value that is not a number.
int programOf(double value) noexcept;
// The normalized value of program k (0..programCount - 1).
constexpr double programValue(int k) noexcept { return k / static_cast<double>(programCount - 1); }

// The factory preset of exactly this name, or -1.
int factoryPresetNamed(std::u16string_view name) noexcept;

}  // namespace saturate
