// The drawing surface every painting routine uses: one small interface with three implementations
// (Cairo on Linux, GDI+ on Windows, a recording for tests). World transforms compose in front of
// the current one; save/restore bring back transform, clip and rendering settings together.
// A failing call leaves its status in the object and drawing goes on.
#pragma once

#include "draw/bitmap.h"
#include "draw/geometry.h"
#include "draw/paint.h"
#include "draw/path.h"
#include "draw/status.h"
#include "draw/text.h"
#include "draw/trace_raster.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// motion::ui: the drawing kit, free of the editor: geometry, the drawing surface and its backends,
// text, glyphs, the brand mark and the procedural face art.
namespace motion::ui {

using GraphicsState = int;

enum class Interpolation { standard, highQualityBicubic };
enum class ImageWrap { none, tileFlipXY };

class Graphics {
public:
    virtual ~Graphics() = default;
    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The last failure of any call (ok when none failed).
    Status lastStatus() const noexcept { return failure; }

    virtual GraphicsState save() = 0;
    virtual void restore(GraphicsState state) = 0;
    virtual void translate(float dx, float dy) = 0;
    virtual void scale(float sx, float sy) = 0;
    virtual Matrix transform() const = 0;
    virtual void clip(const RectF& rect) = 0;
    virtual void clip(const Path& path) = 0;
    virtual void setAntialias(bool on) = 0;
    virtual void setInterpolation(Interpolation mode) = 0;

    virtual void clear(Argb colour) = 0;
    virtual void fill(const Brush& brush, const Path& path) = 0;
    virtual void stroke(const Pen& pen, const Path& path) = 0;
    // Draws the source rectangle of the image (pixels) into the destination rectangle.
    virtual void drawImage(const Image& image, const RectF& destination, const RectF& source,
                           ImageWrap wrap) = 0;
    // Text that is not wrapped is drawn as shownText gives it: never a glyph cut by the rectangle.
    virtual void drawString(std::u16string_view text, const Font& font, const RectF& layout,
                            TextFormat format, Argb colour) = 0;
    // The width one line takes in a layout rectangle, the near-aligned pad on each side included,
    // in units of the current world transform.
    virtual float lineWidth(std::u16string_view line, const Font& font) = 0;

    // The text as drawString shows it: unwrapped lines too wide for the rectangle cut to whole
    // characters and "…" (draw/text_fit.h); wrapped text as it is.
    std::u16string shownText(std::u16string_view text, const Font& font, const RectF& layout,
                             TextFormat format);

    // Live measurements, cheap enough for every frame: bars `width` wide centred on their x, and a
    // line through points whose x never decreases. The pixel backends draw them straight into their
    // pixels (draw/trace_raster.h: exact areas, round joins) within the clip's bounds; the recording,
    // and a backend under a turned transform, draw the strokes they stand for.
    virtual void drawBars(std::span<const Bar> bars, float width);
    virtual void drawTrace(const Pen& pen, std::span<const PointF> points);

    // Shapes, each drawn as a path of its own.
    void fillRectangle(const Brush& brush, const RectF& rect) { fill(brush, Path().addRectangle(rect)); }
    void fillRectangle(Argb colour, const RectF& rect) { fillRectangle(SolidBrush{colour}, rect); }
    void fillEllipse(const Brush& brush, const RectF& box) { fill(brush, Path().addEllipse(box)); }
    void drawRectangle(const Pen& pen, const RectF& rect) { stroke(pen, Path().addRectangle(rect)); }
    void drawEllipse(const Pen& pen, const RectF& box) { stroke(pen, Path().addEllipse(box)); }
    void drawArc(const Pen& pen, const RectF& box, float startAngle, float sweepAngle) {
        stroke(pen, Path().addArc(box, startAngle, sweepAngle));
    }
    void drawLine(const Pen& pen, PointF a, PointF b) { stroke(pen, Path().addLine(a, b)); }
    void drawLines(const Pen& pen, std::span<const PointF> points) { stroke(pen, Path().addLines(points)); }

protected:
    void fail(Status s) noexcept {
        if (s != Status::ok) failure = s;
    }

private:
    Status failure = Status::ok;
};

// A graphics drawing into the bitmap with the build's backend: anti-aliased shapes and text,
// standard interpolation, identity transform, no clip. The bitmap must outlive it.
std::unique_ptr<Graphics> graphicsFor(Bitmap& target);

// The backend's library, started for as long as this object lives (one per window or program).
class DrawingLibrary {
public:
    DrawingLibrary();
    ~DrawingLibrary();
    DrawingLibrary(const DrawingLibrary&) = delete;
    DrawingLibrary& operator=(const DrawingLibrary&) = delete;
    bool started() const noexcept { return token != 0; }

private:
    std::uintptr_t token = 0;
};

}  // namespace motion::ui
