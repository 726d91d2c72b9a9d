// The sizes the view reports and accepts. The design's range of widths, 486 to 1296 at 100 %, grows
// with the content scale the host (or the desktop) asks for and is rounded to whole device pixels;
// the height always follows the width at the design's aspect.
#pragma once

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"

namespace saturate {

inline constexpr int minViewWidth = 486;
inline constexpr int maxViewWidth = 1296;

// The content scales the view takes: 100 % to 400 %.
inline constexpr double minContentScale = 1.0;
inline constexpr double maxContentScale = 4.0;

// The height that keeps the design's aspect for a width, rounded to the nearest pixel.
constexpr int heightForWidth(int width) noexcept { return (width * baseHeight + baseWidth / 2) / baseWidth; }

class ViewSize {
public:
    // `scale` must lie in minContentScale..maxContentScale.
    explicit ViewSize(double scale = minContentScale) noexcept : factor(scale) {}

    double scale() const noexcept { return factor; }
    // A length of the design at 100 % in device pixels at this scale.
    int pixels(int length) const noexcept { return static_cast<int>(std::lround(length * factor)); }
    int defaultWidth() const noexcept { return pixels(baseWidth); }
    int minWidth() const noexcept { return pixels(minViewWidth); }
    int maxWidth() const noexcept { return pixels(maxViewWidth); }
    int minHeight() const noexcept { return heightForWidth(minWidth()); }
    int maxHeight() const noexcept { return heightForWidth(maxWidth()); }

    // The width at this scale that shows the design as large as `width` did at `from`.
    int carried(int width, const ViewSize& from) const noexcept {
        const long w = std::lround(width / from.factor * factor);
        return static_cast<int>(std::clamp<long>(w, minWidth(), maxWidth()));
    }

private:
    double factor;
};

// The scale a desktop's density asks for, kept to the range the view takes; 100 % when the desktop
// gave none (0) or nothing usable.
inline double desktopContentScale(double asked) noexcept {
    if (!std::isfinite(asked) || asked <= 0.0) return minContentScale;
    return std::clamp(asked, minContentScale, maxContentScale);
}

}  // namespace saturate
