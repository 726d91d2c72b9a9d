#include "lv2/ports.h"

#include <algorithm>

namespace saturate::lv2 {

float portValue(Param param, double normalized) noexcept {
    if (param == bypass) return hostPlain(bypass, normalized) > 0.5 ? 0.0f : 1.0f;
    return static_cast<float>(hostPlain(param, normalized));
}

double portNormalized(Param param, float value) noexcept {
    if (param == bypass) return value > 0.0f ? 0.0 : 1.0;
    return hostNormalized(param, static_cast<double>(value));
}

float portMinimum(Param param) noexcept { return std::min(portValue(param, 0.0), portValue(param, 1.0)); }
float portMaximum(Param param) noexcept { return std::max(portValue(param, 0.0), portValue(param, 1.0)); }

}  // namespace saturate::lv2
