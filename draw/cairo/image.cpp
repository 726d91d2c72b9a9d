// Images drawn from a source rectangle into a destination rectangle. Only the whole pixels the
// source rectangle touches form the Cairo surface, so the wrap mode mirrors (or ends) at the source
// rectangle's edges, not at the image's.
#include "draw/cairo/cairo_graphics.h"

#include <algorithm>
#include <cmath>

namespace motion::ui::cairo {
namespace {

struct Span {
    int first, last;  // pixels [first, last)
};

Span pixelsTouched(float start, float length, int size) {
    const double first = std::clamp(std::floor(static_cast<double>(start)), 0.0, static_cast<double>(size));
    const double last =
        std::clamp(std::ceil(static_cast<double>(start) + length), 0.0, static_cast<double>(size));
    return {static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace

void CairoGraphics::drawImage(const Image& image, const RectF& destination, const RectF& source,
                              ImageWrap wrap) {
    if (image.empty() || !finite(destination) || !finite(source) || destination.width == 0.0f ||
        destination.height == 0.0f || source.width <= 0.0f || source.height <= 0.0f)
        return fail(Status::invalidParameter);
    const Span xs = pixelsTouched(source.x, source.width, image.width);
    const Span ys = pixelsTouched(source.y, source.height, image.height);
    if (xs.last <= xs.first || ys.last <= ys.first) return fail(Status::invalidParameter);
    guarded([&] {
        const int width = xs.last - xs.first, height = ys.last - ys.first;
        const std::uint32_t* first =
            image.pixels + static_cast<std::size_t>(ys.first) * image.width + xs.first;
        int stride = image.width;
        std::vector<std::uint32_t> converted;
        if (image.format == PixelFormat::argb) {
            converted.resize(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                std::transform(first + static_cast<std::size_t>(y) * stride,
                               first + static_cast<std::size_t>(y) * stride + width,
                               converted.begin() + static_cast<std::ptrdiff_t>(y) * width, premultiplied);
            first = converted.data();
            stride = width;
        }
        const Surface surface = wrapPixels(first, width, height, stride);
        const Pattern pattern(cairo_pattern_create_for_surface(surface.get()));
        // User space to the surface: the destination rectangle onto the source rectangle.
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, double{source.x} - xs.first, double{source.y} - ys.first);
        cairo_matrix_scale(&m, source.width / destination.width, source.height / destination.height);
        cairo_matrix_translate(&m, -destination.x, -destination.y);
        cairo_pattern_set_matrix(pattern.get(), &m);
        cairo_pattern_set_extend(pattern.get(),
                                 wrap == ImageWrap::tileFlipXY ? CAIRO_EXTEND_REFLECT : CAIRO_EXTEND_NONE);
        // Shrinking by more than half, Cairo's good filter already averages every source pixel and
        // costs a tenth of the best one (the editor shrinks its logo about five times each frame).
        double deviceWidth = destination.width, deviceHeight = destination.height, zero = 0.0;
        cairo_user_to_device_distance(cr(), &deviceWidth, &zero);
        zero = 0.0;
        cairo_user_to_device_distance(cr(), &zero, &deviceHeight);
        const bool shrinking =
            std::abs(deviceWidth) < 0.5 * source.width && std::abs(deviceHeight) < 0.5 * source.height;
        cairo_pattern_set_filter(pattern.get(),
                                 interpolation == Interpolation::highQualityBicubic && !shrinking
                                     ? CAIRO_FILTER_BEST
                                     : CAIRO_FILTER_GOOD);
        if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS)
            return fail(statusOf(cairo_pattern_status(pattern.get())));
        const SavedState scope(cr());
        cairo_set_source(cr(), pattern.get());
        cairo_new_path(cr());
        cairo_rectangle(cr(), destination.x, destination.y, destination.width, destination.height);
        cairo_fill(cr());
    });
}

}  // namespace motion::ui::cairo
