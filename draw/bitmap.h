// Pixel images: 32-bit ARGB words (0xAARRGGBB in native byte order), rows packed without padding.
// Premultiplied images are what frames are drawn into; straight ARGB is what small generated
// images (the reveal's burn band) are written as.
#pragma once

#include "draw/status.h"

#include <cstdint>
#include <span>
#include <vector>

namespace motion::ui {

enum class PixelFormat { premultipliedArgb, argb };

// A view of pixels owned elsewhere.
struct Image {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::premultipliedArgb;
    bool empty() const noexcept { return pixels == nullptr || width <= 0 || height <= 0; }
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format = PixelFormat::premultipliedArgb);
    // A premultiplied bitmap over packed rows owned elsewhere (a window's shared memory), which must
    // outlive it and every use of its pixels; copying it copies the pixels into a bitmap of its own.
    static Bitmap over(std::uint32_t* pixels, int width, int height) noexcept;

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap() = default;

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }
    PixelFormat format() const noexcept { return pixelFormat; }
    bool empty() const noexcept { return w <= 0 || h <= 0; }
    Status status() const noexcept { return state; }

    std::uint32_t* pixels() noexcept { return outside ? outside : data.data(); }
    const std::uint32_t* pixels() const noexcept { return outside ? outside : data.data(); }
    std::uint32_t pixel(int x, int y) const noexcept { return pixels()[static_cast<std::size_t>(y) * w + x]; }
    Image image() const noexcept { return {pixels(), w, h, pixelFormat}; }

    // A failed bitmap: empty, keeping why.
    static Bitmap failed(Status why) {
        Bitmap b;
        b.state = why;
        return b;
    }

private:
    std::vector<std::uint32_t> data;
    std::uint32_t* outside = nullptr;  // the pixels when owned elsewhere
    int w = 0;
    int h = 0;
    PixelFormat pixelFormat = PixelFormat::premultipliedArgb;
    Status state = Status::ok;
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const noexcept { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Copies the pixels of `area` (clipped to both bitmaps) from one bitmap to the same place in another.
void copyPixels(Bitmap& to, const Bitmap& from, PixelRect area) noexcept;

// Decodes a PNG with its alpha into a premultiplied bitmap; a broken or unknown blob gives an empty
// bitmap whose status says why. Implemented by the build's backend (which must be started).
Bitmap decodePng(std::span<const std::uint8_t> bytes);

// Encodes a bitmap as PNG bytes; empty on failure.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

}  // namespace motion::ui
