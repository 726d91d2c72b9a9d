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

// A segment in pixels: its start, its run, 1 / its squared length (0 for a point) and its slope
// (0 when upright).
struct Segment {
    double x, y, dx, dy, inverse, slope;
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

// The squared distance from each row's pixel centre to the nearest of the segments.
inline float nearestOf(std::span<const Near> near, float down) noexcept {
    float nearest = INFINITY;
    for (const Near& g : near) {
        const float ey = g.ey + down;
        // min and max rather than a clamp: no branch to mispredict
        const float s = std::min(std::max((g.ex * g.dx + ey * g.dy) * g.inverse, 0.0f), 1.0f);
        const float fx = g.ex - s * g.dx, fy = ey - s * g.dy;
        nearest = std::min(nearest, fx * fx + fy * fy);
    }
    return nearest;
}

#if defined(__SSE2__)
// Each 16-bit lane of x times the same lane of a (both 0..255) / 255, rounded as `scaled`.
inline __m128i scaled16(__m128i x, __m128i a) noexcept {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// `over(scaled(ink, cover), pixel)` for four pixels, each at its own cover (0..255 in 32-bit lanes);
// `ink16` holds the ink's channels in 16-bit lanes, twice.
inline __m128i overAtCover(__m128i pixels, __m128i cover, __m128i ink16) noexcept {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i c = _mm_packs_epi32(cover, cover);  // c0 c1 c2 c3 c0 c1 c2 c3
    c = _mm_unpacklo_epi16(c, c);               // c0 c0 c1 c1 c2 c2 c3 c3
    const auto two = [&](__m128i pixel16, __m128i cover16) {
        const __m128i source = scaled16(ink16, cover16);
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(source, scaled16(pixel16, _mm_sub_epi16(full, alpha)));
    };
    return _mm_packus_epi16(two(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(c, c)),
                            two(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(c, c)));
}
#endif

// A line's ink down column c, rows r0..r1, from the segments that reach it (seen from row r0's
// centre). A pixel centre within `reach` gets ink; the coverage is at most `most`.
void column(const PixelTarget& t, int c, int r0, int r1, std::span<const Near> near, std::uint32_t ink,
            float reach, float most) noexcept {
    int r = r0;
#if defined(__SSE2__)
    // Four rows at a time: their distances, coverages and blends side by side.
    const __m128 reachV = _mm_set1_ps(reach), mostV = _mm_set1_ps(most), zeroV = _mm_setzero_ps();
    const __m128 rows = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), reach2 = _mm_mul_ps(reachV, reachV);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i ink16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(ink)), _mm_setzero_si128());
    const std::size_t stride = static_cast<std::size_t>(t.width);
    for (; r < r1; r += 4) {
        const int rowsHere = std::min(4, r1 - r);  // the last group may be short: its other lanes stay out
        const __m128 down = _mm_add_ps(_mm_set1_ps(static_cast<float>(r - r0)), rows);
        __m128 nearest = _mm_set1_ps(INFINITY);
        for (const Near& g : near) {
            const __m128 ex = _mm_set1_ps(g.ex), dx = _mm_set1_ps(g.dx), dy = _mm_set1_ps(g.dy);
            const __m128 ey = _mm_add_ps(_mm_set1_ps(g.ey), down);
            const __m128 along =
                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(ex, dx), _mm_mul_ps(ey, dy)), _mm_set1_ps(g.inverse));
            const __m128 s = _mm_min_ps(_mm_max_ps(along, zeroV), _mm_set1_ps(1.0f));
            const __m128 fx = _mm_sub_ps(ex, _mm_mul_ps(s, dx)), fy = _mm_sub_ps(ey, _mm_mul_ps(s, dy));
            nearest = _mm_min_ps(nearest, _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)));
        }
        const __m128i here = _mm_cmplt_epi32(lanes, _mm_set1_epi32(rowsHere));
        const __m128 inked = _mm_and_ps(_mm_cmplt_ps(nearest, reach2), _mm_castsi128_ps(here));
        if (_mm_movemask_ps(inked) == 0) continue;
        const __m128 cover = _mm_min_ps(_mm_max_ps(_mm_sub_ps(reachV, _mm_sqrt_ps(nearest)), zeroV), mostV);
        const __m128i cover8 = _mm_and_si128(
            _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cover, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f))), here);
        std::uint32_t* p = &pixelAt(t, c, r);
        const auto at = [&](int k) -> std::uint32_t& { return p[static_cast<std::size_t>(k) * stride]; };
        if (rowsHere == 4) {
            const __m128i blended =
                overAtCover(_mm_setr_epi32(static_cast<int>(at(0)), static_cast<int>(at(1)),
                                           static_cast<int>(at(2)), static_cast<int>(at(3))),
                            cover8, ink16);
            at(0) = static_cast<std::uint32_t>(_mm_cvtsi128_si32(blended));
            at(1) = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(blended, 4)));
            at(2) = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(blended, 8)));
            at(3) = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(blended, 12)));
            continue;
        }
        alignas(16) std::array<std::uint32_t, 4> four{};
        for (int k = 0; k < rowsHere; ++k) four[static_cast<std::size_t>(k)] = at(k);
        const __m128i blended =
            overAtCover(_mm_load_si128(reinterpret_cast<const __m128i*>(four.data())), cover8, ink16);
        _mm_store_si128(reinterpret_cast<__m128i*>(four.data()), blended);
        for (int k = 0; k < rowsHere; ++k) at(k) = four[static_cast<std::size_t>(k)];
    }
#endif
    for (; r < r1; ++r) blendAt(t, c, r, ink, nearestOf(near, static_cast<float>(r - r0)), reach, most);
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

    // A bar wholly across the row that starts on the pixel where the run of its colour ends in its
    // edge, the two parts filling it: the run goes on through the bar, as `pixel`, `run` and `pixel`
    // would take it, without their steps. False, changing nothing, when the bar does not join so.
    bool join(const BarPixels& b) noexcept {
        if (edgeAt != b.c0 || runTo != b.c0 || runTo <= runFrom || b.c1 - b.c0 < 2 ||
            edgeColour != b.colour || runColour != b.colour || edgeCover + b.firstX < whole)
            return false;
        edgeAt = -1;
        runTo = b.c1 - 1;
        if (b.lastX >= whole) {
            runTo = b.c1;
            return true;
        }
        edgeAt = b.c1 - 1;
        edgeCover = b.lastX;
        return true;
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
            if (y == 1.0 && row.join(b)) continue;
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
    const auto X = [&](std::size_t i) { return points[i].x * t.scaleX + t.offsetX; };
    const auto Y = [&](std::size_t i) { return points[i].y * t.scaleY + t.offsetY; };
    const auto make = [&](std::size_t k) {
        const double dx = X(k + 1) - X(k), dy = Y(k + 1) - Y(k), length = dx * dx + dy * dy;
        return Segment{X(k),
                       Y(k),
                       dx,
                       dy,
                       length > 1e-12 ? 1.0 / length : 0.0,  // shorter: a point
                       dx > 0.0 ? dy / dx : 0.0};
    };
    // Segments are made once as the columns reach them, and kept while they are near; a column
    // reaching further back than the ring holds makes them again.
    std::array<Segment, 32> ring;
    std::size_t made = 0;
    const auto segment = [&](std::size_t k) {
        if (k + ring.size() < made) return make(k);
        for (; made <= k; ++made) ring[made % ring.size()] = make(made);
        return ring[k % ring.size()];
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
            const double ya = g.dx > 0.0 ? g.y + g.slope * (from - g.x) : std::min(g.y, g.y + g.dy);
            const double yb = g.dx > 0.0 ? g.y + g.slope * (to - g.x) : std::max(g.y, g.y + g.dy);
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
        column(t, c, r0, r1, std::span(from).first(count), ink, edge, thinnest);
    }
    return true;
}

}  // namespace motion::ui
