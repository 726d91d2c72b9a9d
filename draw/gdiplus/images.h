// Drawing part of an image into a rectangle with GDI+ so that the pixels land where the other
// backends put them: interpolation never reaches pixels outside the source rectangle, and scaled
// images have their pixel centres at half units.
#pragma once

#include "draw/bitmap.h"
#include "draw/gdiplus/native.h"
#include "draw/graphics.h"

namespace motion::ui::gdiplus {

// Draws the source rectangle (pixels) into the destination rectangle (world units). The image must
// not be empty; GDI+ must be started.
Status drawImageRect(Gdiplus::GpGraphics* graphics, const Image& image, const RectF& destination,
                     const RectF& source, ImageWrap wrap);

}  // namespace motion::ui::gdiplus
