// One recorded edit: the values before and after it, and the outside-change serials at the time.
#pragma once

#include <array>
#include <cstdint>

#include "params/parameters.h"

namespace saturate {

using ChangeSerials = std::array<std::uint64_t, paramCount>;

struct HistoryEntry {
    ParamSet before{};
    ParamSet after{};
    ChangeSerials serials{};

    // The edit touched parameter i (a NaN compares as different).
    bool changed(int i) const noexcept { return !(before[i] == after[i]); }
};

inline constexpr int historyCapacity = 128;

}  // namespace saturate
