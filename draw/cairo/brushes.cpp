// Brushes as Cairo source patterns. A path gradient has no Cairo counterpart: it becomes a mesh of
// patches between rings that shrink the flattened path towards the centre point, one ring per blend
// position, so the colour follows the blend factors piecewise linearly from the boundary (position
// 0) to the centre (position 1); nothing is painted outside the path. A path that is one ellipse
// around the centre point gets the exact gradient, computed per pixel.
#include "draw/cairo/cairo_graphics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace motion::ui::cairo {
namespace {

bool finitePoint(PointF p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }

bool usable(const Pattern& p) noexcept { return p && cairo_pattern_status(p.get()) == CAIRO_STATUS_SUCCESS; }

Pattern solid(Argb c) {
    return Pattern(cairo_pattern_create_rgba(channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)),
                                             channel(alphaOf(c))));
}

Pattern linear(const LinearGradientBrush& b, Status& why) {
    if (!finitePoint(b.from) || !finitePoint(b.to) || b.from == b.to) {
        why = Status::invalidParameter;
        return nullptr;
    }
    // A preset blend runs from position 0 to position 1 without going back.
    if (!b.stops.empty()) {
        bool rising = b.stops.front().position == 0.0f && b.stops.back().position == 1.0f;
        for (std::size_t i = 1; i < b.stops.size(); ++i)
            rising = rising && b.stops[i].position >= b.stops[i - 1].position;
        if (!rising) {
            why = Status::invalidParameter;
            return nullptr;
        }
    }
    Pattern p(cairo_pattern_create_linear(b.from.x, b.from.y, b.to.x, b.to.y));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    if (b.stops.empty()) {
        addStop(p.get(), 0.0, b.fromColour);
        addStop(p.get(), 1.0, b.toColour);
    }
    for (const ColourStop& s : b.stops) addStop(p.get(), s.position, s.colour);
    return p;
}

// The colour a blend factor gives: `factor` of the way from the surround to the centre colour.
Argb mix(Argb surround, Argb centre, float factor) {
    const float t = std::clamp(factor, 0.0f, 1.0f);
    auto lerp = [t](unsigned a, unsigned b) {
        return static_cast<unsigned>(
            std::lround(static_cast<float>(a) + t * (static_cast<float>(b) - static_cast<float>(a))));
    };
    return argb(lerp(alphaOf(surround), alphaOf(centre)), lerp(redOf(surround), redOf(centre)),
                lerp(greenOf(surround), greenOf(centre)), lerp(blueOf(surround), blueOf(centre)));
}

// The blend as rings from the boundary (position 0) to the centre (position 1): positions clamped
// into 0..1 and kept rising, the end factors held out to both ends. Linear when empty.
std::vector<BlendPoint> ringsOf(const std::vector<BlendPoint>& blend) {
    std::vector<BlendPoint> rings;
    for (const BlendPoint& b : blend) {
        if (!std::isfinite(b.position) || !std::isfinite(b.factor)) continue;
        const float low = rings.empty() ? 0.0f : rings.back().position;
        rings.push_back({std::clamp(b.position, low, 1.0f), std::clamp(b.factor, 0.0f, 1.0f)});
    }
    if (rings.empty()) return {{0.0f, 0.0f}, {1.0f, 1.0f}};
    if (rings.front().position > 0.0f) rings.insert(rings.begin(), {0.0f, rings.front().factor});
    if (rings.back().position < 1.0f) rings.push_back({1.0f, rings.back().factor});
    return rings;
}

// The box of the path's one ellipse when the path is nothing else and the centre point is its centre.
std::optional<RectF> soleEllipse(const PathGradientBrush& b) {
    std::optional<RectF> box;
    for (const PathOp& op : b.path.ops()) {
        if (const auto* e = std::get_if<path_op::Ellipse>(&op)) {
            if (box) return std::nullopt;
            box = e->box;
        } else if (!std::holds_alternative<path_op::StartFigure>(op) &&
                   !std::holds_alternative<path_op::CloseFigure>(op)) {
            return std::nullopt;
        }
    }
    if (!box || !finite(*box) || !finitePoint(b.centre)) return std::nullopt;
    const float cx = box->x + box->width / 2.0f, cy = box->y + box->height / 2.0f;
    const float slack = 1e-3f * std::max({1.0f, std::abs(box->width), std::abs(box->height)});
    if (std::abs(cx - b.centre.x) > slack || std::abs(cy - b.centre.y) > slack) return std::nullopt;
    return box;
}

// The blend's colour at each radius of the unit circle, premultiplied: entry i stands for
// r = (i + 0.5) / size, at position 1 - r from the boundary.
constexpr int ringTableSize = 1024;

std::vector<std::uint32_t> ringTable(const PathGradientBrush& b) {
    const std::vector<BlendPoint> rings = ringsOf(b.blend);
    std::vector<std::uint32_t> table(ringTableSize + 1);
    for (int i = 0; i < ringTableSize; ++i) {
        const float position = 1.0f - (static_cast<float>(i) + 0.5f) / ringTableSize;
        std::size_t k = 0;
        while (k + 2 < rings.size() && position > rings[k + 1].position) ++k;
        const BlendPoint& a = rings[k];
        const BlendPoint& c = rings[std::min(k + 1, rings.size() - 1)];
        const float span = c.position - a.position;
        const float f = span > 0.0f ? std::clamp((position - a.position) / span, 0.0f, 1.0f) : 1.0f;
        table[static_cast<std::size_t>(i)] =
            premultiplied(mix(b.surroundColour, b.centreColour, a.factor + (c.factor - a.factor) * f));
    }
    table[ringTableSize] = premultiplied(b.surroundColour);  // on and beyond the boundary
    return table;
}

// The exact gradient of a centred ellipse, computed per device pixel into an image that covers the
// ellipse's part of the clip: a radial gradient drawn by Cairo costs several times more per pixel,
// and the display draws two large ones every frame.
Pattern ellipseGradient(cairo_t* cr, const PathGradientBrush& b, const RectF& box) {
    const double rx = std::abs(box.width) / 2.0, ry = std::abs(box.height) / 2.0;
    if (rx <= 0.0 || ry <= 0.0) return nullptr;
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;

    // Device pixels the fill can touch: the ellipse's box, the clip and the target, intersected.
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    x0 = std::max(x0, cx - rx);
    y0 = std::max(y0, cy - ry);
    x1 = std::min(x1, cx + rx);
    y1 = std::min(y1, cy + ry);
    if (!(x0 < x1 && y0 < y1)) return solid(0);
    double dx[4] = {x0, x1, x1, x0}, dy[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &dx[i], &dy[i]);
    cairo_surface_t* target = cairo_get_target(cr);
    const double targetWidth = cairo_image_surface_get_width(target),
                 targetHeight = cairo_image_surface_get_height(target);
    const int left =
        static_cast<int>(std::floor(std::clamp(*std::min_element(dx, dx + 4), 0.0, targetWidth)));
    const int top =
        static_cast<int>(std::floor(std::clamp(*std::min_element(dy, dy + 4), 0.0, targetHeight)));
    const int right =
        static_cast<int>(std::ceil(std::clamp(*std::max_element(dx, dx + 4), 0.0, targetWidth)));
    const int bottom =
        static_cast<int>(std::ceil(std::clamp(*std::max_element(dy, dy + 4), 0.0, targetHeight)));
    if (right <= left || bottom <= top) return solid(0);

    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    cairo_matrix_t toUser = toDevice;
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return nullptr;

    const std::vector<std::uint32_t> table = ringTable(b);
    const int width = right - left, height = bottom - top;
    const std::unique_ptr<cairo_surface_t, Release<cairo_surface_t, cairo_surface_destroy>> image(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    // Unit-circle coordinates of a pixel centre are linear in the pixel's column.
    const double ux = toUser.xx / rx, vx = toUser.yx / ry;
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        const double px = left + 0.5, py = top + row + 0.5;
        double u = (toUser.xx * px + toUser.xy * py + toUser.x0 - cx) / rx;
        double v = (toUser.yx * px + toUser.yy * py + toUser.y0 - cy) / ry;
        for (int column = 0; column < width; ++column, u += ux, v += vx) {
            const float r2 = static_cast<float>(u * u + v * v);
            out[column] =
                table[r2 < 1.0f ? static_cast<std::size_t>(std::sqrt(r2) * ringTableSize) : ringTableSize];
        }
    }
    cairo_surface_mark_dirty(image.get());

    Pattern p(cairo_pattern_create_for_surface(image.get()));
    cairo_matrix_t toImage = toDevice;  // user space to the image's pixels
    toImage.x0 -= left;
    toImage.y0 -= top;
    cairo_pattern_set_matrix(p.get(), &toImage);
    cairo_pattern_set_filter(p.get(), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
    return p;
}

void corner(cairo_pattern_t* mesh, unsigned index, Argb c) {
    cairo_mesh_pattern_set_corner_color_rgba(mesh, index, channel(redOf(c)), channel(greenOf(c)),
                                             channel(blueOf(c)), channel(alphaOf(c)));
}

// Flattening within a tenth of a device pixel keeps the mesh's edge on the path's.
float flatness(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    return static_cast<float>(0.1 / std::max(scale, 1e-6));
}

Pattern meshGradient(cairo_t* cr, const PathGradientBrush& b, Status& why) {
    if (!finitePoint(b.centre) || b.path.empty()) {
        why = Status::invalidParameter;
        return nullptr;
    }
    const std::vector<Segment> segments = outline(b.path);
    for (const Segment& s : segments)
        for (const PointF& p : s.p)
            if (!finitePoint(p)) {
                why = Status::invalidParameter;
                return nullptr;
            }
    const std::vector<BlendPoint> rings = ringsOf(b.blend);
    const PointF c = b.centre;
    auto toward = [c](PointF p, float position) {
        const float k = 1.0f - position;
        return PointF{c.x + k * (p.x - c.x), c.y + k * (p.y - c.y)};
    };
    Pattern mesh(cairo_pattern_create_mesh());
    for (const std::vector<PointF>& polygon : polygons(segments, flatness(cr))) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PointF a = polygon[i], z = polygon[(i + 1) % polygon.size()];
            if (a == z) continue;
            for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
                const BlendPoint outer = rings[k], inner = rings[k + 1];
                if (outer.position == inner.position) continue;
                const Argb outerColour = mix(b.surroundColour, b.centreColour, outer.factor);
                const Argb innerColour = mix(b.surroundColour, b.centreColour, inner.factor);
                const PointF p[4] = {toward(a, outer.position), toward(z, outer.position),
                                     toward(z, inner.position), toward(a, inner.position)};
                cairo_mesh_pattern_begin_patch(mesh.get());
                cairo_mesh_pattern_move_to(mesh.get(), p[0].x, p[0].y);
                for (int n = 1; n < 4; ++n) cairo_mesh_pattern_line_to(mesh.get(), p[n].x, p[n].y);
                corner(mesh.get(), 0, outerColour);
                corner(mesh.get(), 1, outerColour);
                corner(mesh.get(), 2, innerColour);
                corner(mesh.get(), 3, innerColour);
                cairo_mesh_pattern_end_patch(mesh.get());
            }
        }
    }
    return mesh;
}

}  // namespace

Pattern brushPattern(cairo_t* cr, const Brush& brush, Status& why) {
    why = Status::ok;
    Pattern p;
    if (const auto* s = std::get_if<SolidBrush>(&brush)) {
        p = solid(s->colour);
    } else if (const auto* l = std::get_if<LinearGradientBrush>(&brush)) {
        p = linear(*l, why);
    } else if (const auto* g = std::get_if<PathGradientBrush>(&brush)) {
        const std::optional<RectF> ellipse = soleEllipse(*g);
        p = ellipse ? ellipseGradient(cr, *g, *ellipse) : meshGradient(cr, *g, why);
    }
    if (p && !usable(p)) {
        why = statusOf(cairo_pattern_status(p.get()));
        return nullptr;
    }
    return p;
}

}  // namespace motion::ui::cairo
