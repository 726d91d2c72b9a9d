// The widest vector instruction set the signal path's kernels may use on this machine, decided once
// when the library loads. VANTORIX_DSP_ISA=baseline or avx2 caps it, so that every variant can be
// tested on a machine that has them all; every variant gives the same bits.
#pragma once

#include <cstdlib>
#include <string_view>

namespace saturate {

enum class Isa { baseline, avx2, avx512 };

inline Isa hostIsa() noexcept {
    __builtin_cpu_init();
    Isa isa = __builtin_cpu_supports("avx512f") ? Isa::avx512
              : __builtin_cpu_supports("avx2")  ? Isa::avx2
                                                : Isa::baseline;
    if (const char* cap = std::getenv("VANTORIX_DSP_ISA")) {
        const std::string_view wanted = cap;
        if (wanted == "baseline") isa = Isa::baseline;
        if (wanted == "avx2" && isa == Isa::avx512) isa = Isa::avx2;
    }
    return isa;
}

// The variant of a kernel for this machine's instruction set, chosen once when the library loads
// (store the result in a namespace-scope constant), so the audio thread never waits for it.
template <class Kernel>
Kernel forHostIsa(Kernel baseline, Kernel avx2, Kernel avx512) noexcept {
    switch (hostIsa()) {
    case Isa::avx512:
        return avx512;
    case Isa::avx2:
        return avx2;
    default:
        return baseline;
    }
}

}  // namespace saturate
