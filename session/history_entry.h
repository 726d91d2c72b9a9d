// One recorded edit: the values before and after it, and the outside-change serials at the time.
#pragma once

#include <array>
#include <cstdint>

#include "params/parameters.h"

namespace saturate {

using ChangeSerials = ParamTable<std::uint64_t>;

struct HistoryEntry {
    ParamSet before{};
    ParamSet after{};
    ChangeSerials serials{};

    // The edit touched the parameter (a NaN compares as different).
    bool changed(Param p) const noexcept { return !(before[p] == after[p]); }
};

inline constexpr int historyCapacity = 128;

}  // namespace saturate
