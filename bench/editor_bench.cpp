// The editor's cost per frame at the smallest design size and the largest window, with the
// build's backend: the old design, a whole frame painted from scratch with the envelopes stroked
// as paths, and the new one, the same situations painted over the kept frame, where only what
// changed is drawn again and the envelopes are rasterised directly. Meter data arrives before every
// frame; a knob drag also changes Drive.
#include "editor/frame_state.h"
#include "editor/layout.h"
#include "editor/repaint.h"
#include "tests/editor/editor_support.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace saturate;
using namespace motion::ui;

ScopeBlock programme(int shift) {
    std::vector<std::array<float, 4>> points;
    for (int k = 0; k < 108; ++k) {
        const float t = static_cast<float>(k + shift) / 107.0f;
        const float swell = 0.25f + 0.55f * std::fabs(std::sin(6.0f * t)) * (0.4f + 0.6f * t);
        const float out = std::tanh(1.6f * swell) / 1.25f;
        points.push_back({-swell * 0.93f, swell, -out * 0.95f, out});
    }
    return test::scopeOf(points);
}

enum class Situation { whole, meters, drag };

// The backend's graphics with the envelopes drawn as stroked paths, as the old design drew them.
class Stroking final : public Graphics {
public:
    explicit Stroking(Graphics& backend) : g(backend) {}
    GraphicsState save() override { return g.save(); }
    void restore(GraphicsState state) override { g.restore(state); }
    void translate(float dx, float dy) override { g.translate(dx, dy); }
    void scale(float sx, float sy) override { g.scale(sx, sy); }
    Matrix transform() const override { return g.transform(); }
    void clip(const RectF& rect) override { g.clip(rect); }
    void clip(const Path& path) override { g.clip(path); }
    void setAntialias(bool on) override { g.setAntialias(on); }
    void setInterpolation(Interpolation mode) override { g.setInterpolation(mode); }
    void clear(Argb colour) override { g.clear(colour); }
    void fill(const Brush& brush, const Path& path) override { g.fill(brush, path); }
    void stroke(const Pen& pen, const Path& path) override { g.stroke(pen, path); }
    void drawImage(const Image& image, const RectF& destination, const RectF& source,
                   ImageWrap wrap) override {
        g.drawImage(image, destination, source, wrap);
    }
    void drawString(std::u16string_view text, const Font& font, const RectF& layout, TextFormat format,
                    Argb colour) override {
        g.drawString(text, font, layout, format, colour);
    }
    float lineWidth(std::u16string_view line, const Font& font) override { return g.lineWidth(line, font); }

private:
    Graphics& g;
};

struct Fixture {
    DrawingLibrary library;
    FramePictures pictures = loadFramePictures();
    test::OwnedController controller;
    test::MeterFeed feed{*controller};
    EditorState state;
    Bitmap frame;
    FrameRepaint repaint;
    std::vector<PixelRect> changed;
    int step = 0;

    explicit Fixture(int width) : frame(width, width * baseHeight / baseWidth) {
        state.width = frame.width();
        state.height = frame.height();
        state.windowFocused = true;
    }

    // The next frame's inputs; returns its tick.
    std::uint64_t advance(Situation situation) {
        ++step;
        const std::uint64_t arrival = feed.deliver({0.6, 0.5, 0.1, 0.0}, programme(step % 50), 0);
        if (situation == Situation::drag) {
            state.dragParam = drive;
            state.focus = control(drive);
            state.dragTime = 1;
            test::setValues(*controller, {{drive, 0.3 + 0.2 * std::sin(0.1 * step)}});
        }
        runTransientDetector(state, controller->meter(), arrival + 10);  // as the window does
        return arrival + 10;
    }
};

void oldDesign(benchmark::State& run, int width, Situation situation) {
    Fixture f(width);
    for (auto _ : run) {
        run.PauseTiming();
        const std::uint64_t now = f.advance(situation);
        run.ResumeTiming();
        const auto graphics = graphicsFor(f.frame);
        Stroking old(*graphics);
        paintFrame(old, f.state, *f.controller, f.pictures, now);
        benchmark::DoNotOptimize(f.frame.pixels());
    }
}

void newDesign(benchmark::State& run, int width, Situation situation) {
    Fixture f(width);
    f.repaint.paint(f.frame, false, f.state, *f.controller, f.pictures, f.advance(situation), f.changed);
    long long pixels = 0;
    for (auto _ : run) {
        run.PauseTiming();
        const std::uint64_t now = f.advance(situation);
        if (situation == Situation::whole) f.repaint.forget();
        f.changed.clear();
        run.ResumeTiming();
        f.repaint.paint(f.frame, true, f.state, *f.controller, f.pictures, now, f.changed);
        benchmark::DoNotOptimize(f.frame.pixels());
        for (const PixelRect& r : f.changed) pixels += static_cast<long long>(r.width) * r.height;
    }
    run.counters["sent_share"] = static_cast<double>(pixels) /
                                 (static_cast<double>(run.iterations()) * f.frame.width() * f.frame.height());
}

}  // namespace

BENCHMARK_CAPTURE(oldDesign, whole_648, 648, Situation::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, whole_648, 648, Situation::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oldDesign, meters_648, 648, Situation::meters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, meters_648, 648, Situation::meters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oldDesign, knob_drag_648, 648, Situation::drag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, knob_drag_648, 648, Situation::drag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oldDesign, whole_1296, 1296, Situation::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, whole_1296, 1296, Situation::whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oldDesign, meters_1296, 1296, Situation::meters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, meters_1296, 1296, Situation::meters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oldDesign, knob_drag_1296, 1296, Situation::drag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(newDesign, knob_drag_1296, 1296, Situation::drag)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
