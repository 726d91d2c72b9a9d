// The monotonic clock the editors read, held still while the tests compare pictures: the shimmer of
// the lit faces follows the clock, so two editors show the same frame only at the same tick. The
// test program defines clock_gettime itself (and exports it), which the libraries it loads call in
// place of the C library's; the kernel's clock answers while nothing is frozen, and for every other
// clock always.
#pragma once

#include <cstdint>

namespace saturate::test {

// CLOCK_MONOTONIC reads `ms` milliseconds until thawClock().
void freezeClock(std::uint64_t ms) noexcept;
void thawClock() noexcept;
// The real monotonic clock in milliseconds.
std::uint64_t realClockMs() noexcept;

}  // namespace saturate::test
