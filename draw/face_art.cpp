/*
 * Draws a coloured face and the animated edge that uncovers it, plus a soft drifting cloud that
 * stands apart from both. faceColour guards and clips the rectangle, then passes a rainbow fill on
 * as a callback. consume builds one Edge per frame; the content clip, the glowing band and the
 * sparks are computed from it in that order, so they agree on where the edge lies. The
 * irregularities come from hashes seeded by the start value, not from stored random state, so
 * equal arguments give equal shapes.
 */
#include "draw/face_art.h"

#include <algorithm>
#include <cmath>

namespace crown::bifrost_control {

// Colour at position x on a wheel of eight entries, blended between neighbours and repeating every
// 8 units; a non-finite x counts as 0. For x = -0.25 the floor is -1, which wraps to slot 7, and f
// = 0.75 blends entry 7 toward entry 0.
Rgb spectral(double x) {
    if (!std::isfinite(x)) x = 0.0;
    const double whole = std::floor(x);
    double slot = std::fmod(whole, 8.0);  // exact: the low three bits of the integer position
    if (slot < 0.0) slot += 8.0;
    const auto i = static_cast<std::size_t>(slot) & 7u;
    const double f = std::clamp(x - whole, 0.0, 1.0);
    const Rgb a = rainbow[i], b = rainbow[(i + 1) & 7u];
    const auto mix = [f](int from, int to) {
        const int v = static_cast<int>(std::round(from + (to - from) * f));  // halves away from zero
        return std::clamp(v, std::min(from, to), std::max(from, to));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

}  // namespace crown::bifrost_control

namespace motion::ui::bifrost {
namespace {

using crown::bifrost_control::Rgb;
using crown::bifrost_control::spectral;

// Odd, so multiplying by it modulo 2^32 keeps different inputs different before they are hashed.
constexpr std::uint32_t golden = 0x9E3779B9u;

// Each step can be undone (a shifted xor or an odd multiplication), so different inputs give
// different results. Unsigned wraparound is intended; 0 maps to 0.
constexpr std::uint32_t lowbias32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Uses the low 16 bits, so the result has 65536 steps and both 0 and 1 can occur.
constexpr double hash01(std::uint32_t x) { return static_cast<double>(lowbias32(x) & 0xFFFFu) / 65535.0; }

// Ease curve with flat ends: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp lets callers pass
// values beyond 0..1 and rely on getting exactly 0 or 1.
double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// The fixed teeth of the edge, interpolated over the knots.
double tooth(double b) {
    using crown::bifrost_control::knots, crown::bifrost_control::teeth;
    // Finds the first knot at or above b, which needs ascending knots. Below the first knot f
    // clamps to 0 and gives the first tooth; past the last knot the loop ends and the last tooth
    // holds.
    for (std::size_t k = 1; k < knots.size(); ++k) {
        if (b <= knots[k]) {
            const double f = std::clamp((b - knots[k - 1]) / (knots[k] - knots[k - 1]), 0.0, 1.0);
            return teeth[k - 1] + (teeth[k] - teeth[k - 1]) * f;
        }
    }
    return teeth.back();
}

// A 32-bit wrapping conversion of a non-negative whole number.
std::uint32_t wrap32(double whole) {
    // The negated test also turns NaN into 0. Converting a double too large for 32 bits is
    // undefined, hence the remainder below: 4294967301 becomes 5.
    if (!(whole >= 0.0)) return 0;
    return static_cast<std::uint32_t>(whole < 4294967296.0 ? whole : std::fmod(whole, 4294967296.0));
}

// A swelling push of the edge that rises and fades while the reveal runs.
struct Bulge {
    // makeEdge sets this for each bulge, but the other fields only while it lies strictly between
    // 0 and 1. A zero amplitude therefore marks an idle bulge, even after its time has passed 1.
    double P = 0.0;  // local time, live inside 0..1
    double p = 0.0;  // height from the top
    double A = 0.0;  // amplitude
    double d = 0.0;  // drift per unit of local time
};

// One frame of a running reveal: what the clip, the burn band and the sparks share.
struct Edge {
    double x, y, w, h;
    double v;  // scale of every length of the effect
    double t;  // animation time fraction
    double F;  // front position
    // 1 for forward and -1 for reverse; multiplying a horizontal offset by it makes positive mean
    // ahead of the edge.
    double dir;
    std::uint32_t seed;
    double ha, hb;
    std::array<Bulge, 4> bulges;

    // A repeatable number in 0..1 for index i under this seed. Index 7 serves the band's colour
    // and 9 to 24 the bulges, so a new use needs an index of its own to stay independent.
    double H(int i) const { return hash01(static_cast<std::uint32_t>(i + 1) * golden ^ seed); }

    // The bulges' push at relative height q.
    double push(double q) const {
        double sum = 0.0;
        for (const Bulge& b : bulges) {
            if (!(b.A > 0.05)) continue;
            // u is the distance from the bulge's drifting centre in units of its half-height, 6.8
            // v. The bump is 1 at the centre, 0.5625 at u = 0.5 and 0 from u = 1 outward, so it
            // joins the edge without a corner.
            const double u = (q * h - b.p - b.d * b.P) / (6.8 * v);
            const double bump = std::max(0.0, 1.0 - u * u);
            sum += b.A * bump * bump;
        }
        return sum;
    }

    // The edge's screen x at relative height q: leaning, toothed, wobbling with two moving waves.
    double profile(double q) const {
        // The first term leans the edge: with h = 80 the top sits 26 units ahead of the front and
        // the bottom 26 behind. The bulges are not included; callers add them with push.
        return F + dir * ((0.5 - q) * h * 0.65 +
                          v * (21.0 * tooth(2.9 * q - 1.45) + 7.0 * std::sin(6.28 * ha + 15.0 * q + 4.0 * t) +
                               2.4 * std::sin(6.28 * hb + 34.0 * q - 6.0 * t)));
    }
};

Edge makeEdge(const RectF& r, float progress, float level, bool reverse, std::uint64_t since, float scale) {
    Edge e{};
    e.x = r.x;
    e.y = r.y;
    e.w = r.width;
    e.h = r.height;
    e.v = scale;
    // A non-finite progress counts as a finished animation.
    e.t = std::isfinite(progress) ? std::clamp(double(progress), 0.0, 1.0) : 1.0;
    // The front starts 72 v left of the rectangle and ends 72 v right of it, leaving room for the
    // lean and teeth. With x = 0, w = 200 and v = 1, level 0.5 gives -72 + 172 = 100, the middle.
    e.F = e.x - 72.0 * e.v + double(level) * (e.w + 144.0 * e.v);
    e.dir = reverse ? -1.0 : 1.0;
    e.seed = static_cast<std::uint32_t>(since);
    e.ha = hash01(e.seed ^ 0x9E3779B9u);
    e.hb = hash01(e.seed ^ 0xDAA66D2Bu);
    for (int j = 0; j < 4; ++j) {
        // Each bulge takes four hash indices of its own: start, height, amplitude and drift.
        const int k = 9 + 4 * j;
        Bulge& b = e.bulges[static_cast<std::size_t>(j)];
        // Starts are staggered by 0.136 with up to 0.07 of jitter, and each life lasts 0.36. The
        // last bulge is over by 0.07 + 0.408 + 0.1 + 0.36 = 0.938, before the animation ends.
        b.P = (e.t - (0.07 * e.H(k) + 0.136 * j + 0.1)) / 0.36;
        if (b.P > 0.0 && b.P < 1.0) {
            b.p = e.h * (0.74 * e.H(k + 1) + 0.13);
            // The amplitude swells until local time 0.44 and fades from 0.46 to zero at 1, so a
            // bulge neither appears nor vanishes with a jump.
            b.A = (12.0 * e.H(k + 2) + 9.0) * e.v * smooth(std::min(b.P / 0.44, 1.0)) *
                  (1.0 - smooth(std::max((b.P - 0.46) / 0.54, 0.0)));
            b.d = (e.H(k + 3) - 0.5) * 14.0 * e.v;
        }
    }
    return e;
}

// The region behind the edge (to its left), where the content shows.
Path revealClip(const Edge& e, bool reverse) {
    std::array<PointF, 45> points{};
    for (std::size_t j = 0; j < points.size(); ++j) {
        const double q = static_cast<double>(j) / 44.0;
        // In reverse, subtracting the push moves the clip ahead, since dir is -1. Forward, the
        // clip instead stays a fixed 19 v behind the edge, under the band.
        const double c = reverse ? e.push(q) : 19.0 * e.v;
        points[j] = {static_cast<float>(e.profile(q) - c), static_cast<float>(e.y + q * e.h)};
    }
    // At least 145 units left of the rectangle, so the closing side of the region never shows
    // inside it.
    const float left = std::min(points.front().x - 1.0f, static_cast<float>(e.x - 145.0));
    const float top = static_cast<float>(e.y), bottom = static_cast<float>(e.y + e.h);
    Path path;
    path.addCardinalSpline(points, 0.34f)
        .addLines({points.back(), {left, bottom}, {left, top}})
        .closeFigure();
    return path;
}

int toward(int channel, int target, double amount) {
    const int v = static_cast<int>(std::round(channel + (target - channel) * amount));
    return std::clamp(v, std::min(channel, target), std::max(channel, target));
}

constexpr int bandColumns = 177;
constexpr int bandRowsMax = 112;

// The glowing band around the edge: flames ahead of the reveal, a white-hot rim and sparkles behind
// it, computed per pixel into one straight-alpha image stretched over the rectangle's height.
void drawBand(Graphics& graphics, const Edge& e) {
    // 256 entries in steps of 1/32 make exactly 8 units, one turn of the wheel, so an index modulo
    // 256 wraps without a seam. Built once, on the first call.
    static const std::array<Rgb, 256> palette = [] {
        std::array<Rgb, 256> table{};
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = spectral(static_cast<double>(i) / 32.0);
        return table;
    }();
    const int n = static_cast<int>(std::clamp(std::ceil(e.h), 1.0, double(bandRowsMax)));
    std::array<std::uint32_t, bandRowsMax * bandColumns> pixels{};
    const double t = e.t, v = e.v, left = e.F - 88.0 * v;
    const double bo = 1.15 * e.H(7) + 0.9 * t;
    for (int r = 0; r < n; ++r) {
        const double V = (r + 0.5) / n;
        const double edge = e.profile(V) + e.dir * 0.65 * e.push(V);
        const double w1 = std::sin(21.0 * V - 7.0 * t), w2 = std::sin(38.0 * V + 5.0 * t);
        for (int c = 0; c < bandColumns; ++c) {
            const double X0 = left + (c + 0.5) * v;
            const double X = (X0 - edge) * e.dir / v;  // distance ahead of the edge
            // Beyond these bounds the fade m is zero, so the pixel stays transparent; the negated
            // form also skips NaN.
            if (!(X <= 12.0 && X >= -48.0)) continue;
            const double y1 = std::sin(22.0 * V + 0.23 * X - 9.0 * t);
            const double z1 = std::sin(0.37 * X - 37.0 * V + 0.8 * w2);
            const double flame = 0.5 * std::cos((3.8 * y1 + X + 1.9 * z1) * 0.55 + 0.85 * w1) + 0.5;
            const double b = flame * flame;
            const double i1 = std::sin(20.0 * V + 0.23 * X + 7.0 * t);
            const double rim = std::max(0.0, 1.0 - std::abs(X - 1.8) / 6.3);
            const double g = rim * rim;
            // Dims the flames behind the edge, from full strength at X = -18 down to 0.61 at X =
            // -39.
            const double k = 1.0 - 0.39 * smooth((-18.0 - X) / 21.0);
            const double m =
                (1.0 - smooth(std::max((X - 1.0) / 11.0, 0.0))) * smooth(std::min((48.0 + X) / 24.0, 1.0));
            // Keyed by row and whole screen column rather than by band column, so sparkles stay in
            // place while the band moves over them. The multiplications wrap on purpose.
            const std::uint32_t key =
                (2731u * static_cast<std::uint32_t>(r) + 1u + 971u * wrap32(std::floor(std::max(X0, 0.0)))) *
                golden;
            const double sparkle = hash01(key ^ e.seed) > 0.935 && X < -10.0
                                       ? (0.4 * hash01((key + golden) ^ e.seed) + 0.22) * m
                                       : 0.0;
            const double a = std::clamp(
                (0.55 * b + 0.32) * k * m * (0.42 * i1 * i1 + 0.58) + 0.56 * g + sparkle, 0.0, 0.97);
            if (a <= 0.01) continue;
            // Adding 16 moves the index by 512, two whole turns of the palette: the colour is
            // unchanged and the value stays well above zero for the unsigned conversion.
            const auto index = static_cast<std::size_t>(
                std::trunc(32.0 * (0.088 * X + 5.1 + V + bo + 0.37 * w1 + 0.14 * b + 16.0)));
            const Rgb base = palette[index % 256];
            const double hot = 0.72 * g + 0.1 * b;
            pixels[static_cast<std::size_t>(r * bandColumns + c)] =
                argb(static_cast<unsigned>(255.0 * a), static_cast<unsigned>(toward(base.r, 229, hot)),
                     static_cast<unsigned>(toward(base.g, 249, hot)),
                     static_cast<unsigned>(toward(base.b, 255, hot)));
        }
    }
    // Only the first n rows are handed over. Each column is v wide, so the image spans from 88 v
    // left of the front to 89 v right of it.
    graphics.drawImage(Image{pixels.data(), bandColumns, n, PixelFormat::argb},
                       {static_cast<float>(left), static_cast<float>(e.y),
                        static_cast<float>(bandColumns * v), static_cast<float>(e.h)},
                       {0.0f, 0.0f, float(bandColumns), float(n)}, ImageWrap::none);
}

// Nine sparks thrown off behind each strong bulge late in its life.
void drawSparks(Graphics& graphics, const Edge& e) {
    const double v = e.v;
    for (std::uint32_t j = 0; j < 4; ++j) {
        const Bulge& bulge = e.bulges[j];
        // Idle bulges have zero amplitude and drop out here, whatever their local time.
        if (!(bulge.A >= 1.0 && bulge.P >= 0.41)) continue;
        const double fade =
            (1.0 - smooth((bulge.P - 0.76) / 0.24)) * smooth(std::min((bulge.P - 0.41) / 0.14, 1.0));
        const double distance = (16.0 * smooth(2.0 * (bulge.P - 0.5)) + 7.0) * v;
        const std::uint32_t base = 0xE162C24Fu + j * 0x81AF1549u;
        for (std::uint32_t i = 0; i < 9; ++i) {
            // Each bulge and spark gets its own key; the offsets added to it below give one spark
            // separate rolls for position, colour and size.
            const std::uint32_t u = base + 0x700CB87Fu + i * golden;
            const double height = bulge.P * bulge.d + bulge.p + (hash01(u ^ e.seed) - 0.5) * 15.0 * v;
            // Keeps the spark's centre a unit inside the top and bottom; the outer max wins when
            // the height is under 2.
            const double yo = std::max(1.0, std::min(height, e.h - 1.0));
            const double cx = e.profile(yo / e.h) +
                              e.dir * ((hash01((u + 0x6BE305FDu) ^ e.seed) - 0.3) * bulge.A - distance);
            const double cy = e.y + yo;
            const Rgb c = spectral(4.0 * hash01((u + 0xB3380115u) ^ e.seed) + 3.6 + 2.0 * e.t);
            const auto alpha = static_cast<unsigned>(168.0 * fade);
            const double radius = (0.55 * hash01((u + 0x8FF34781u) ^ e.seed) + 0.38) * v;
            graphics.fillEllipse(SolidBrush{argb(alpha, static_cast<unsigned>(c.r),
                                                 static_cast<unsigned>(c.g), static_cast<unsigned>(c.b))},
                                 {static_cast<float>(cx - radius), static_cast<float>(cy - radius),
                                  static_cast<float>(2.0 * radius), static_cast<float>(2.0 * radius)});
        }
    }
}

bool finite(const RectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The face's drifting rainbow, muted toward the cell colour, shimmering while active and fading out
// quickly at the end of a reverse.
LinearGradientBrush wash(const RectF& r, const Transition& t) {
    const double phase = std::isfinite(t.phase) ? t.phase : 0.0;
    LinearGradientBrush brush{{r.x, r.y}, {r.right(), r.y}, 0, 0, {}};
    brush.stops.reserve(21);
    const auto muted = [](int c, int target) {
        return static_cast<unsigned>(std::lround(0.67 * c + 0.33 * target));
    };
    for (int k = 0; k <= 20; ++k) {
        const double at = k / 20.0;
        // One unit of phase shifts the colours by 8, a full turn of the wheel, and the shimmer by
        // one full sine period, so phase may wrap from 1 to 0 without a jump.
        const Rgb c = spectral(7.3 * k / 20.0 + 0.82 - 8.0 * phase);
        double alpha = t.active ? 104.0 + 25.0 * std::sin(6.28318530718 * (at - phase)) : 86.0;
        // Seven times the level, capped at 1: the wash keeps full strength down to a level of 1/7,
        // then fades; level 0.07 leaves 49 per cent.
        if (t.reverse) alpha *= t.level > 0.0f ? std::min(7.0 * t.level, 1.0) : 0.0;
        brush.stops.push_back({static_cast<float>(at), argb(static_cast<unsigned>(alpha), muted(c.r, 37),
                                                            muted(c.g, 43), muted(c.b, 62))});
    }
    brush.fromColour = brush.stops.front().colour;
    brush.toColour = brush.stops.back().colour;
    return brush;
}

}  // namespace

// Each corner arc fills a box of twice the radius and starts a quarter turn after the last. The
// radius is not limited here, so callers keep it within half the shorter side.
void roundPath(Path& path, RectF r, float radius) {
    const float d = 2.0f * radius;
    path.startFigure()
        .addArc({r.x, r.y, d, d}, 180.0f, 90.0f)
        .addArc({r.x + r.width - d, r.y, d, d}, 270.0f, 90.0f)
        .addArc({r.x + r.width - d, r.y + r.height - d, d, d}, 0.0f, 90.0f)
        .addArc({r.x, r.y + r.height - d, d, d}, 90.0f, 90.0f)
        .closeFigure();
}

void faceColour(Graphics& graphics, RectF rect, Transition transition) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(transition.level > 0.0f) || !(rect.width > 2.0f) || !(rect.height > 2.0f) || !finite(rect)) return;
    const GraphicsState state = graphics.save();
    graphics.clip(rect);
    const bool running = transition.progress < 1.0f && transition.since != 0;
    // Full size needs at least 82 by 135; a face 41 high and wide enough gets 0.5, and 0.18 is the
    // floor.
    const float scale = std::clamp(std::min(rect.height / 82.0f, rect.width / 135.0f), 0.18f, 1.0f);
    drawBifrostConsumption(CrownCanvas{graphics}, rect, transition.progress, transition.level,
                           transition.reverse, running, transition.since, scale,
                           [&](Graphics& g) { g.fillRectangle(wash(rect, transition), rect); });
    graphics.restore(state);
}

namespace detail {

void consume(Graphics& graphics, const RectF& rect, float progress, float level, bool reverse, bool running,
             std::uint64_t since, float scale, PaintRef content) {
    // The order matters: a running reveal at level zero shows nothing, while one that is not
    // running, or has unusable geometry, shows its content whole and without effects.
    if (running && !(level > 0.0f)) return;
    if (!running || !finite(rect) || !(rect.width > 0.0f) || !(rect.height > 0.0f) || !std::isfinite(scale) ||
        !(scale > 0.0f)) {
        content(graphics);
        return;
    }
    const Edge edge = makeEdge(rect, progress, std::min(level, 1.0f), reverse, since, scale);
    const GraphicsState state = graphics.save();
    graphics.clip(revealClip(edge, reverse));
    content(graphics);
    // The clip must go before the band and sparks are drawn, since both reach past the region that
    // shows the content.
    graphics.restore(state);
    drawBand(graphics, edge);
    drawSparks(graphics, edge);
}

}  // namespace detail
}  // namespace motion::ui::bifrost

namespace motion::ui::gas_grid::detail {

void cloud(Graphics& graphics, RectF r, double time, double centreX, double centreY, double widthFactor,
           double heightFactor, double offset, int alpha) {
    const double theta = time + offset;
    // The width is multiplied by s and the height divided by it, so the cloud stretches and
    // squashes between 0.86 and 1.14 while its area stays the same.
    const double s = 1.0 + 0.14 * std::sin(theta + 1.3);
    const double cx = (centreX + 0.15 * std::sin(theta)) * r.width + r.x;
    const double cy = (centreY + 0.12 * std::cos(theta + 0.65)) * r.height + r.y;
    const double w = r.width * widthFactor * s, h = r.height * heightFactor / s;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) return;
    const RectF box{static_cast<float>(cx - w / 2.0), static_cast<float>(cy - h / 2.0), static_cast<float>(w),
                    static_cast<float>(h)};
    // The sine terms are smaller than their bases, so the channels stay in range for the unsigned
    // conversion: red 36 to 128, green 24 to 128, blue 99 to 215.
    const auto red = static_cast<unsigned>(82.0 + 46.0 * std::sin(theta + 1.1));
    const auto green = static_cast<unsigned>(76.0 + 52.0 * std::sin(theta + 3.5));
    const auto blue = static_cast<unsigned>(157.0 + 58.0 * std::sin(theta));
    const auto opacity = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    Path ellipse;
    ellipse.addEllipse(box);
    // The centre point is the ellipse's own centre, computed as a backend would from the box.
    const PointF centre{box.x + box.width / 2.0f, box.y + box.height / 2.0f};
    // The two colours differ only in opacity, so the cloud fades out without shifting its hue.
    graphics.fill(
        PathGradientBrush{ellipse,
                          centre,
                          argb(opacity, red, green, blue),
                          argb(0, red, green, blue),
                          {{0.0f, 0.0f}, {0.22f, 0.07f}, {0.51f, 0.32f}, {0.8f, 0.73f}, {1.0f, 1.0f}}},
        ellipse);
}

}  // namespace motion::ui::gas_grid::detail
