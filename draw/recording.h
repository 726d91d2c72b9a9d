// A graphics that draws nothing and keeps every call with its arguments and the world transform
// it was made under, so tests can read what a painting routine asked for.
#pragma once

#include "draw/graphics.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace motion::ui {

namespace recorded {
struct Save {
    GraphicsState state;
};
struct Restore {
    GraphicsState state;
};
struct Translate {
    float dx, dy;
};
struct Scale {
    float sx, sy;
};
struct ClipRect {
    RectF rect;
};
struct ClipPath {
    Path path;
};
struct Antialias {
    bool on;
};
struct SetInterpolation {
    Interpolation mode;
};
struct Clear {
    Argb colour;
};
struct Fill {
    Brush brush;
    Path path;
};
struct Stroke {
    Pen pen;
    Path path;
};
struct DrawImage {
    int width, height;
    PixelFormat format;
    std::vector<std::uint32_t> pixels;
    RectF destination, source;
    ImageWrap wrap;
};
struct DrawString {
    std::u16string text;
    std::u16string shown;   // the text as the measured backend would show it (shownText)
    std::u16string family;  // empty for no family
    float size;
    bool bold;
    RectF layout;
    TextFormat format;
    Argb colour;
};
}  // namespace recorded

using RecordedCall =
    std::variant<recorded::Save, recorded::Restore, recorded::Translate, recorded::Scale, recorded::ClipRect,
                 recorded::ClipPath, recorded::Antialias, recorded::SetInterpolation, recorded::Clear,
                 recorded::Fill, recorded::Stroke, recorded::DrawImage, recorded::DrawString>;

struct Record {
    RecordedCall call;
    Matrix transform;  // the world transform when the call was made
    int depth;         // saved states open at the call
};

// Measures a line for lineWidth, as a real backend would; without one every line takes no width.
using TextMeasure = std::function<float(std::u16string_view line, const Font& font)>;

class RecordingGraphics final : public Graphics {
public:
    RecordingGraphics() = default;
    explicit RecordingGraphics(TextMeasure measure) : measurer(std::move(measure)) {}
    const std::vector<Record>& calls() const noexcept { return list; }
    // Calls that put ink on the surface: fills, strokes, images, strings and clears.
    std::size_t drawingCount() const noexcept;
    int depth() const noexcept { return static_cast<int>(saved.size()); }
    void reset() { list.clear(); }

    GraphicsState save() override;
    void restore(GraphicsState state) override;
    void translate(float dx, float dy) override;
    void scale(float sx, float sy) override;
    Matrix transform() const override { return current; }
    void clip(const RectF& rect) override;
    void clip(const Path& path) override;
    void setAntialias(bool on) override;
    void setInterpolation(Interpolation mode) override;
    void clear(Argb colour) override;
    void fill(const Brush& brush, const Path& path) override;
    void stroke(const Pen& pen, const Path& path) override;
    void drawImage(const Image& image, const RectF& destination, const RectF& source,
                   ImageWrap wrap) override;
    void drawString(std::u16string_view text, const Font& font, const RectF& layout, TextFormat format,
                    Argb colour) override;
    float lineWidth(std::u16string_view line, const Font& font) override {
        return measurer ? measurer(line, font) : 0.0f;
    }

private:
    void add(RecordedCall call) { list.push_back({std::move(call), current, depth()}); }

    std::vector<Record> list;
    std::vector<Matrix> saved;
    Matrix current;
    TextMeasure measurer;
};

}  // namespace motion::ui
