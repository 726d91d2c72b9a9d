// The editor's procedural colour art: the rainbow ramp, the lit faces of control cells, the reveal
// whose glowing rainbow edge sweeps across a rectangle to uncover what is painted behind it, the
// soft colour clouds behind the display and a rounded-rectangle path. All of it is stateless:
// whatever animates comes in through the arguments, so a repaint with the same inputs looks the same.
#pragma once

#include "draw/graphics.h"

#include <array>
#include <cstdint>
#include <type_traits>

// crown::bifrost_control: the colour data of the face art (the rainbow, the reveal edge's teeth) and
// the rainbow ramp read from it; motion::ui::bifrost below draws with them.
namespace crown::bifrost_control {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr std::array<Rgb, 8> rainbow{{
    {255, 43, 109},  // red-pink
    {255, 113, 25},  // orange
    {248, 207, 36},  // yellow
    {111, 226, 41},  // green
    {22, 223, 135},  // teal
    {12, 195, 245},  // sky blue
    {58, 93, 255},   // blue
    {164, 63, 255},  // violet
}};

// The reveal edge's fixed teeth: teeth[k] is the tooth height at position knots[k].
inline constexpr std::array<double, 15> knots{-1.55, -1.19, -0.94, -0.79, -0.56, -0.44, -0.2, -0.035,
                                              0.14,  0.37,  0.505, 0.64,  0.92,  1.15,  1.55};
inline constexpr std::array<double, 15> teeth{-0.17,  -0.061, -0.135, -0.035, -0.013, 0.094, 0.046, -0.101,
                                              -0.068, 0.058,  -0.012, 0.117,  0.061,  0.132, 0.09};

// The rainbow at position x, interpolated between neighbours and repeating every 8 units (negative
// positions wrap too). A position that is not finite gives the first colour.
Rgb spectral(double x);

}  // namespace crown::bifrost_control

namespace motion::ui::bifrost {

struct Transition {
    float progress = 1.0f;    // time fraction of the current animation, 1 = finished
    float level = 0.0f;       // how far the face is lit or the reveal has advanced, 0..1
    bool reverse = false;     // going away: the edge travels backwards
    bool active = false;      // on, open or selected: the face shimmers
    std::uint64_t since = 0;  // tick the animation started at, 0 = none; also the edge's seed
    double phase = 0.0;       // slow animation clock (seconds × 0.13)
};

// Appends a closed rounded rectangle as a figure of its own.
void roundPath(Path& path, RectF rect, float radius);

// Paints a cell's lit face inside the rectangle: a drifting rainbow wash, revealed by the sweeping
// edge while its animation runs. Nothing for level ≤ 0 or a rectangle 2 units or less either way.
void faceColour(Graphics& graphics, RectF rect, Transition transition);

// The drawing target of a reveal.
struct CrownCanvas {
    Graphics& graphics;
};

namespace detail {

// A borrowed callable that paints, so every reveal shares one compiled body.
class PaintRef {
public:
    template <class Content>
    explicit PaintRef(Content& content) noexcept
        : object(&content), call([](void* c, Graphics& g) {
              if constexpr (std::is_invocable_v<Content&, Graphics&>)
                  (*static_cast<Content*>(c))(g);
              else
                  (*static_cast<Content*>(c))();
          }) {}
    void operator()(Graphics& graphics) const { call(object, graphics); }

private:
    void* object;
    void (*call)(void*, Graphics&);
};

void consume(Graphics& graphics, const RectF& rect, float progress, float level, bool reverse, bool running,
             std::uint64_t since, float scale, PaintRef content);

}  // namespace detail

// Paints `content` (callable with the Graphics, or with nothing) inside `rect`. While `running`, only
// the part behind the edge is painted, the edge's burn band and sparks are drawn over it, and a level
// of 0 or less paints nothing at all; `scale` sizes every length of the effect. Invalid geometry (a
// rectangle that is empty or not finite, a scale that is not finite or ≤ 0) paints the content as if
// not running. The caller clips: the band reaches past the rectangle's sides.
template <class Content>
void drawBifrostConsumption(CrownCanvas canvas, RectF rect, float progress, float level, bool reverse,
                            bool running, std::uint64_t since, float scale, Content content) {
    detail::consume(canvas.graphics, rect, progress, level, reverse, running, since, scale,
                    detail::PaintRef(content));
}

}  // namespace motion::ui::bifrost

namespace motion::ui::gas_grid::detail {

// One soft elliptical colour cloud drifting with `time` inside `rect`: centre and size are fractions
// of the rectangle, `offset` shifts its phase, `alpha` (0..255) is the opacity of its centre.
void cloud(Graphics& graphics, RectF rect, double time, double centreX, double centreY, double widthFactor,
           double heightFactor, double offset, int alpha);

}  // namespace motion::ui::gas_grid::detail
