// The embedded logo is drawn from its own pixels at every size the editor takes: it is only ever
// scaled down, never blown up, even in the largest window at the largest content scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "draw/assets/assets.h"
#include "draw/bitmap.h"
#include "draw/graphics.h"

namespace motion::ui {
namespace {

// The editor fits the logo into 109 x 29 units of its 648-unit-wide design; its largest window is
// 1296 pixels wide at 100 % and it takes content scales up to 400 %: 8 device pixels per unit.
constexpr float fitWidth = 109.0f, fitHeight = 29.0f;
constexpr float devicePixelsPerUnit = 1296.0f / 648.0f * 4.0f;

TEST(LogoDensity, TheLogoHasAPixelForEveryDevicePixelItCoversAtTheLargestSize) {
    DrawingLibrary library;
    const Bitmap logo = decodePng(assets::logoPng());
    ASSERT_EQ(logo.status(), Status::ok);
    const float w = static_cast<float>(logo.width()), h = static_cast<float>(logo.height());
    const float units = std::min(fitHeight / h, fitWidth / w);  // per logo pixel, as the editor fits it
    EXPECT_LE(units * devicePixelsPerUnit, 1.0f)
        << "drawn " << w * units * devicePixelsPerUnit << " x " << h * units * devicePixelsPerUnit
        << " device pixels from " << w << " x " << h;
}

}  // namespace
}  // namespace motion::ui
