#include "draw/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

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

Bitmap Bitmap::over(std::uint32_t* pixels, int width, int height) noexcept {
    Bitmap b;
    if (!pixels || width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        b.state = Status::invalidParameter;
        return b;
    }
    b.outside = pixels;
    b.w = width;
    b.h = height;
    return b;
}

Bitmap::Bitmap(const Bitmap& other)
    : data(other.outside ? std::vector<std::uint32_t>(
                               other.outside, other.outside + static_cast<std::size_t>(other.w) * other.h)
                         : other.data),
      w(other.w), h(other.h), pixelFormat(other.pixelFormat), state(other.state) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) *this = Bitmap(other);
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : data(std::move(other.data)), outside(std::exchange(other.outside, nullptr)),
      w(std::exchange(other.w, 0)), h(std::exchange(other.h, 0)), pixelFormat(other.pixelFormat),
      state(other.state) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    data = std::move(other.data);
    other.data.clear();
    outside = std::exchange(other.outside, nullptr);
    w = std::exchange(other.w, 0);
    h = std::exchange(other.h, 0);
    pixelFormat = other.pixelFormat;
    state = other.state;
    return *this;
}

void copyPixels(Bitmap& to, const Bitmap& from, PixelRect area) noexcept {
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min({area.x + area.width, to.width(), from.width()});
    const int bottom = std::min({area.y + area.height, to.height(), from.height()});
    if (right <= left || bottom <= top) return;
    const auto count = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    for (int y = top; y < bottom; ++y)
        std::memcpy(to.pixels() + static_cast<std::size_t>(y) * to.width() + left,
                    from.pixels() + static_cast<std::size_t>(y) * from.width() + left, count);
}

}  // namespace motion::ui
