// Live measurements drawn straight into premultiplied pixels: vertical bars and a line through points
// whose x never decreases. They change with every frame, so they must cost little; one portable
// rasteriser also gives every backend the same pixels. Bars get the exact area of each pixel they
// cover; a line gets a coverage from each pixel centre's distance to it (round joins, butt ends).
// Each shape is blended over what is there.
#pragma once

#include "draw/bitmap.h"
#include "draw/geometry.h"

#include <span>

namespace motion::ui {

// A bar centred on x from top to bottom (either order), in world units.
struct Bar {
    float x = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    Argb colour = 0;
};

// Where a rasteriser draws: packed premultiplied rows, the pixels it may touch (inside the image)
// and the map from world units to pixels, an axis-aligned scale and a translation.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    PixelRect clip;
    double scaleX = 1.0, scaleY = 1.0, offsetX = 0.0, offsetY = 0.0;
};

// The target over the bitmap-sized pixels, clipped to the device bounds of a world clip rectangle
// (whole pixels inside it); null pixels give an empty clip. False when the transform turns, shears
// or mirrors, which the rasteriser does not draw.
bool pixelTarget(PixelTarget& target, std::uint32_t* pixels, int width, int height, const Matrix& transform,
                 const RectF& worldClip) noexcept;

// Bars of one width, each blended on its own. Bars that are not finite are skipped.
void rasterBars(const PixelTarget& target, std::span<const Bar> bars, float width) noexcept;

// A line of the colour and width through the points; false, drawing nothing, when a point is not
// finite or an x is smaller than the one before.
bool rasterLine(const PixelTarget& target, std::span<const PointF> points, Argb colour, float width) noexcept;

}  // namespace motion::ui
