#include "draw/trace_raster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace motion::ui {

namespace {

// Each byte of x times a (0..255) / 255, rounded.
constexpr std::uint32_t scaled(std::uint32_t x, std::uint32_t a) noexcept {
    std::uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

constexpr std::uint32_t premultiplied(Argb c) noexcept {
    return (c & 0xFF000000u) | (scaled(c, c >> 24) & 0xFFFFFFu);
}

// A premultiplied source over a premultiplied pixel; no channel can pass 255.
constexpr std::uint32_t over(std::uint32_t source, std::uint32_t pixel) noexcept {
    return source + scaled(pixel, 255u - (source >> 24));
}

// `over` for a run of pixels; four at a time where the processor has SSE2 (every x86-64 does).
void blendRun(std::uint32_t* pixels, int count, std::uint32_t source) noexcept {
    const std::uint32_t keep = 255u - (source >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i factor = _mm_set1_epi16(static_cast<short>(keep)), half = _mm_set1_epi16(128);
    const __m128i add = _mm_set1_epi32(static_cast<int>(source)), zero = _mm_setzero_si128();
    const auto scale = [&](__m128i wide) {  // each 16-bit lane times keep / 255, rounded as `scaled`
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(wide, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i x = _mm_loadu_si128(at);
        const __m128i kept =
            _mm_packus_epi16(scale(_mm_unpacklo_epi8(x, zero)), scale(_mm_unpackhi_epi8(x, zero)));
        _mm_storeu_si128(at, _mm_add_epi8(kept, add));
    }
#endif
    for (; i < count; ++i) pixels[i] = source + scaled(pixels[i], keep);
}

// A coverage of 0..1 in 0..255, rounded.
std::uint32_t coverage8(double c) noexcept { return static_cast<std::uint32_t>(c * 255.0 + 0.5); }

// How much of the pixel span [p, p + 1] lies within [low, high].
double overlap(int p, double low, double high) noexcept {
    return std::clamp(std::min(high, p + 1.0) - std::max(low, static_cast<double>(p)), 0.0, 1.0);
}

// A segment in pixels: its start, its run and 1 / its squared length (0 for a point).
struct Segment {
    double x, y, dx, dy, inverse;
};

// The squared distance from (px, py) to the segment.
double distance2(const Segment& g, double px, double py) noexcept {
    const double ex = px - g.x, ey = py - g.y;
    const double s = std::clamp((ex * g.dx + ey * g.dy) * g.inverse, 0.0, 1.0);
    const double fx = ex - s * g.dx, fy = ey - s * g.dy;
    return fx * fx + fy * fy;
}

// A segment seen from a column's first candidate pixel centre: that centre minus the segment's start.
struct Near {
    float ex, ey, dx, dy, inverse;
};

inline std::uint32_t& pixelAt(const PixelTarget& t, int c, int r) noexcept {
    return t.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(t.width) +
                    static_cast<std::size_t>(c)];
}

// Blends a line's ink over the pixel at (c, r), whose centre lies sqrt(distance2) from the line.
inline void blendAt(const PixelTarget& t, int c, int r, std::uint32_t ink, float distance2, float reach,
                    float most) noexcept {
    if (!(distance2 < reach * reach)) return;
    const float cover = std::clamp(reach - std::sqrt(distance2), 0.0f, most);
    std::uint32_t& pixel = pixelAt(t, c, r);
    pixel = over(scaled(ink, static_cast<std::uint32_t>(cover * 255.0f + 0.5f)), pixel);
}

bool finite(PointF p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

bool pixelTarget(PixelTarget& target, std::uint32_t* pixels, int width, int height, const Matrix& transform,
                 const RectF& worldClip) noexcept {
    target = {};
    if (transform.m12 != 0.0f || transform.m21 != 0.0f || !(transform.m11 > 0.0f) || !(transform.m22 > 0.0f))
        return false;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.scaleX = transform.m11;
    target.scaleY = transform.m22;
    target.offsetX = transform.dx;
    target.offsetY = transform.dy;
    if (!pixels || width <= 0 || height <= 0) return true;
    // Whole pixels inside the clip, so nothing is drawn where a shape of the backend would not be;
    // an edge within a thousandth of a pixel boundary is on it (a clip set on whole pixels comes
    // back through the transform a little off).
    const auto inside = [](double low, double high, int size, int& from, int& to) {
        from = static_cast<int>(std::clamp(std::ceil(low - 1e-3), 0.0, static_cast<double>(size)));
        to = static_cast<int>(std::clamp(std::floor(high + 1e-3), 0.0, static_cast<double>(size)));
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    inside(worldClip.x * target.scaleX + target.offsetX, worldClip.right() * target.scaleX + target.offsetX,
           width, left, right);
    inside(worldClip.y * target.scaleY + target.offsetY, worldClip.bottom() * target.scaleY + target.offsetY,
           height, top, bottom);
    if (right > left && bottom > top) target.clip = {left, top, right - left, bottom - top};
    return true;
}

namespace {

// A bar in pixels: the columns and rows it touches, how much of its first and last column and of
// its top and bottom row it covers, and its premultiplied colour.
struct BarPixels {
    int c0, c1, r0, r1;
    double firstX, lastX, topY, bottomY;
    std::uint32_t colour;
};

// One row of bars, blended as it is walked from left to right. Pixels wholly covered by bars of one
// colour are gathered into runs; a pixel two bars of one colour share (their common edge) is blended
// once with the sum of their parts, since bars side by side never overlap.
class RowOfBars {
public:
    explicit RowOfBars(std::uint32_t* pixels) : row(pixels) {}
    ~RowOfBars() { finish(); }
    RowOfBars(const RowOfBars&) = delete;
    RowOfBars& operator=(const RowOfBars&) = delete;

    void pixel(int x, double cover, std::uint32_t colour) noexcept {
        if (x >= runFrom && x < runTo) flushRun();  // overlapping bars: blended in their order
        if (edgeAt == x && edgeColour == colour) {
            cover += edgeCover;
            edgeAt = -1;
        }
        flushEdge();
        if (cover >= whole) return run(x, x + 1, colour);
        edgeAt = x;
        edgeCover = cover;
        edgeColour = colour;
    }

    void run(int from, int to, std::uint32_t colour) noexcept {
        if (to <= from) return;
        if (edgeAt >= from && edgeAt < to) flushEdge();
        if (runTo == from && runColour == colour && runTo > runFrom) {
            runTo = to;
            return;
        }
        flushRun();
        runFrom = from;
        runTo = to;
        runColour = colour;
    }

    // Pixels covered in part: blended at once, after whatever is pending on them.
    void partialRun(int from, int to, std::uint32_t colour, double cover) noexcept {
        if (to <= from) return;
        if (edgeAt >= from && edgeAt < to) flushEdge();
        if (from < runTo && runFrom < to) flushRun();
        blendRun(row + from, to - from, scaled(colour, coverage8(cover)));
    }

    void finish() noexcept {
        flushEdge();
        flushRun();
    }

private:
    static constexpr double whole = 1.0 - 1e-4;  // the parts of one pixel, summed, up to rounding

    void flushEdge() noexcept {
        if (edgeAt < 0) return;
        row[edgeAt] = over(scaled(edgeColour, coverage8(std::min(edgeCover, 1.0))), row[edgeAt]);
        edgeAt = -1;
    }
    void flushRun() noexcept {
        if (runTo > runFrom) blendRun(row + runFrom, runTo - runFrom, runColour);
        runFrom = runTo = 0;
    }

    std::uint32_t* row;
    int runFrom = 0, runTo = 0;
    std::uint32_t runColour = 0;
    int edgeAt = -1;
    double edgeCover = 0.0;
    std::uint32_t edgeColour = 0;
};

// The bars, by rows: each row walks the bars that cross it in their order.
void rowsOfBars(const PixelTarget& t, std::span<const BarPixels> bars) noexcept {
    int top = INT_MAX, bottom = INT_MIN;
    for (const BarPixels& b : bars) {
        top = std::min(top, b.r0);
        bottom = std::max(bottom, b.r1);
    }
    for (int r = top; r < bottom; ++r) {
        RowOfBars row(t.pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(t.width));
        for (const BarPixels& b : bars) {
            if (r < b.r0 || r >= b.r1) continue;
            const double y = r == b.r0 ? b.topY : r == b.r1 - 1 ? b.bottomY : 1.0;
            if (b.c1 - 1 == b.c0) {
                row.pixel(b.c0, b.firstX * y, b.colour);
                continue;
            }
            row.pixel(b.c0, b.firstX * y, b.colour);
            if (y == 1.0)
                row.run(b.c0 + 1, b.c1 - 1, b.colour);
            else
                row.partialRun(b.c0 + 1, b.c1 - 1, b.colour, y);
            row.pixel(b.c1 - 1, b.lastX * y, b.colour);
        }
    }
}

}  // namespace

void rasterBars(const PixelTarget& t, std::span<const Bar> bars, float width) noexcept {
    if (t.clip.empty() || !(width > 0.0f) || !std::isfinite(width)) return;
    const double half = width / 2.0;
    const int clipRight = t.clip.x + t.clip.width, clipBottom = t.clip.y + t.clip.height;
    std::array<BarPixels, 128> chunk;  // bars are taken in chunks, in order, without allocating
    std::size_t count = 0;
    for (const Bar& bar : bars) {
        if (!std::isfinite(bar.x) || !std::isfinite(bar.top) || !std::isfinite(bar.bottom)) continue;
        const double left = (bar.x - half) * t.scaleX + t.offsetX,
                     right = (bar.x + half) * t.scaleX + t.offsetX;
        const double top = std::min(bar.top, bar.bottom) * t.scaleY + t.offsetY;
        const double bottom = std::max(bar.top, bar.bottom) * t.scaleY + t.offsetY;
        const int c0 = std::max(t.clip.x, static_cast<int>(std::floor(left)));
        const int c1 = std::min(clipRight, static_cast<int>(std::ceil(right)));
        const int r0 = std::max(t.clip.y, static_cast<int>(std::floor(top)));
        const int r1 = std::min(clipBottom, static_cast<int>(std::ceil(bottom)));
        if (c1 <= c0 || r1 <= r0) continue;
        chunk[count++] = {c0,
                          c1,
                          r0,
                          r1,
                          overlap(c0, left, right),
                          overlap(c1 - 1, left, right),
                          overlap(r0, top, bottom),
                          overlap(r1 - 1, top, bottom),
                          premultiplied(bar.colour)};
        if (count == chunk.size()) {
            rowsOfBars(t, chunk);
            count = 0;
        }
    }
    rowsOfBars(t, std::span(chunk).first(count));
}

bool rasterLine(const PixelTarget& t, std::span<const PointF> points, Argb colour, float width) noexcept {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!finite(points[i]) || (i > 0 && points[i].x < points[i - 1].x)) return false;
    if (points.size() < 2 || t.clip.empty() || !(width > 0.0f) || !std::isfinite(width)) return true;

    const double w = width * std::sqrt(t.scaleX * t.scaleY);  // in pixels
    const double reach = w / 2.0 + 0.5;                       // a pixel centre this near gets ink
    const double most = std::min(w, 1.0);                     // a thin line covers at most its width
    const std::uint32_t ink = premultiplied(colour);
    const auto edge = static_cast<float>(reach), thinnest = static_cast<float>(most);
    const float core = (edge - thinnest) * (edge - thinnest);  // nearer than this: covered at most
    const std::uint32_t solid = scaled(ink, static_cast<std::uint32_t>(thinnest * 255.0f + 0.5f));
    const auto X = [&](std::size_t i) { return points[i].x * t.scaleX + t.offsetX; };
    const auto Y = [&](std::size_t i) { return points[i].y * t.scaleY + t.offsetY; };
    const auto segment = [&](std::size_t k) {
        const double dx = X(k + 1) - X(k), dy = Y(k + 1) - Y(k), length = dx * dx + dy * dy;
        return Segment{X(k), Y(k), dx, dy, length > 1e-12 ? 1.0 / length : 0.0};  // shorter: a point
    };
    const std::size_t segments = points.size() - 1;

    const int c0 = std::max(t.clip.x, static_cast<int>(std::floor(X(0) - reach)));
    const int c1 = std::min(t.clip.x + t.clip.width, static_cast<int>(std::ceil(X(segments) + reach)));
    std::size_t first = 0;  // the first segment that can reach the column
    std::array<Segment, 16> near;
    for (int c = c0; c < c1; ++c) {
        const double cx = c + 0.5;
        while (first < segments && X(first + 1) + reach < cx) ++first;
        // The segments whose ink can reach this column's centres, and the rows they can reach.
        std::size_t end = first;
        double low = INFINITY, high = -INFINITY;
        for (; end < segments && X(end) - reach <= cx; ++end) {
            const Segment g = segment(end);
            if (end - first < near.size()) near[end - first] = g;
            const double from = std::clamp(cx - reach, g.x, g.x + g.dx),
                         to = std::clamp(cx + reach, g.x, g.x + g.dx);
            const double ya = g.dx > 0.0 ? g.y + g.dy * (from - g.x) / g.dx : std::min(g.y, g.y + g.dy);
            const double yb = g.dx > 0.0 ? g.y + g.dy * (to - g.x) / g.dx : std::max(g.y, g.y + g.dy);
            low = std::min({low, ya, yb});
            high = std::max({high, ya, yb});
        }
        if (end == first) continue;
        const std::size_t count = end - first;
        const int r0 = std::max(t.clip.y, static_cast<int>(std::ceil(low - reach - 0.5)));
        const int r1 =
            std::min(t.clip.y + t.clip.height, static_cast<int>(std::floor(high + reach - 0.5)) + 1);
        if (count > near.size()) {  // points too dense to keep: each segment again, the slow way
            for (int r = r0; r < r1; ++r) {
                double nearest = INFINITY;
                for (std::size_t k = first; k < end; ++k)
                    nearest = std::min(nearest, distance2(segment(k), cx, r + 0.5));
                blendAt(t, c, r, ink, static_cast<float>(nearest), edge, thinnest);
            }
            continue;
        }
        // The nearest segment of each row, in single precision relative to this column: plenty for
        // a coverage of 8 bits, and half the work.
        std::array<Near, 16> from;
        for (std::size_t k = 0; k < count; ++k)
            from[k] = {static_cast<float>(cx - near[k].x), static_cast<float>(r0 + 0.5 - near[k].y),
                       static_cast<float>(near[k].dx), static_cast<float>(near[k].dy),
                       static_cast<float>(near[k].inverse)};
        for (int r = r0; r < r1; ++r) {
            const auto down = static_cast<float>(r - r0);
            float nearest = INFINITY;
            for (std::size_t k = 0; k < count; ++k) {
                const Near& g = from[k];
                const float ey = g.ey + down;
                // min and max rather than a clamp: no branch to mispredict
                const float s = std::min(std::max((g.ex * g.dx + ey * g.dy) * g.inverse, 0.0f), 1.0f);
                const float fx = g.ex - s * g.dx, fy = ey - s * g.dy;
                nearest = std::min(nearest, fx * fx + fy * fy);
            }
            if (nearest <= core)  // wholly covered: no root to take
                pixelAt(t, c, r) = over(solid, pixelAt(t, c, r));
            else
                blendAt(t, c, r, ink, nearest, edge, thinnest);
        }
    }
    return true;
}

}  // namespace motion::ui
