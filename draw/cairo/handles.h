// Owning handles for the Cairo objects the backend creates, and the colour conversion they share.
// Every reference Cairo hands out is released exactly once, by the handle that holds it.
#pragma once

#include "draw/geometry.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace motion::ui::cairo {

template <typename T, void (*release)(T*)>
struct Release {
    void operator()(T* p) const noexcept { release(p); }
};

using Context = std::unique_ptr<cairo_t, Release<cairo_t, cairo_destroy>>;
using Pattern = std::unique_ptr<cairo_pattern_t, Release<cairo_pattern_t, cairo_pattern_destroy>>;
using FontOptions =
    std::unique_ptr<cairo_font_options_t, Release<cairo_font_options_t, cairo_font_options_destroy>>;
using FontFace = std::unique_ptr<cairo_font_face_t, Release<cairo_font_face_t, cairo_font_face_destroy>>;

// A surface over memory owned elsewhere: finished before it is released, so Cairo is done with the
// memory when the handle goes.
inline void finishAndDestroy(cairo_surface_t* s) noexcept {
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
}
using Surface = std::unique_ptr<cairo_surface_t, Release<cairo_surface_t, finishAndDestroy>>;

// An ARGB32 image surface over `pixels` (premultiplied, rows `stride` words apart). Cairo only
// reads through it when it is used as a source.
inline Surface wrapPixels(const std::uint32_t* pixels, int width, int height, int stride) {
    // Cairo takes a mutable pointer for every surface; source surfaces are never written.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels));
    return Surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride * 4));
}

// A straight ARGB word premultiplied by its alpha, rounded to nearest.
constexpr std::uint32_t premultiplied(std::uint32_t c) noexcept {
    const unsigned a = alphaOf(c);
    auto scale = [a](unsigned v) { return (v * a + 127u) / 255u; };
    return a << 24 | scale(redOf(c)) << 16 | scale(greenOf(c)) << 8 | scale(blueOf(c));
}

inline double channel(unsigned c) noexcept { return c / 255.0; }

inline void setSource(cairo_t* cr, Argb c) {
    cairo_set_source_rgba(cr, channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)),
                          channel(alphaOf(c)));
}

inline void addStop(cairo_pattern_t* p, double offset, Argb c) {
    cairo_pattern_add_color_stop_rgba(p, offset, channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)),
                                      channel(alphaOf(c)));
}

}  // namespace motion::ui::cairo
