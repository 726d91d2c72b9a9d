#include "draw/bitmap.h"

#include <new>

namespace motion::ui {

Bitmap::Bitmap(int width, int height, PixelFormat format) : pixelFormat(format) {
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        state = Status::invalidParameter;
        return;
    }
    try {
        data.assign(static_cast<std::size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
        state = Status::outOfMemory;
        return;
    }
    w = width;
    h = height;
}

}  // namespace motion::ui
