// The live envelopes of the Signal view at the smallest design scale and at twice it: a loud,
// jagged programme's lines and bars, rasterised directly, against the same shapes stroked by the
// build's backend as paths (how they used to be drawn).
#include "draw/graphics.h"
#include "draw/trace_raster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace motion::ui;

constexpr int points = 108;

struct Plot {
    std::vector<PointF> highs, lows;
    std::vector<Bar> bars;
};

// 108 points across 614 units, swinging hard from one point to the next.
Plot jagged() {
    Plot p;
    for (int k = 0; k < points; ++k) {
        const float x = 17.0f + 614.0f * static_cast<float>(k) / (points - 1);
        const float swing = 0.2f + 0.8f * std::fabs(std::sin(2.3f * static_cast<float>(k)));
        p.highs.push_back({x, 180.0f - 85.0f * swing});
        p.lows.push_back({x, 180.0f + 80.0f * swing});
        p.bars.push_back({x, p.highs.back().y, p.lows.back().y, 0x26FFBA5B});
    }
    return p;
}

void traces(benchmark::State& run, float scale, bool stroked) {
    const DrawingLibrary library;
    Bitmap frame(static_cast<int>(648 * scale), static_cast<int>(444 * scale));
    const Plot plot = jagged();
    const auto g = graphicsFor(frame);
    g->scale(scale, scale);
    for (auto _ : run) {
        if (stroked) {
            for (const Bar& b : plot.bars)
                g->drawLine(Pen{b.colour, 614.0f / 107}, {b.x, b.top}, {b.x, b.bottom});
            g->drawLines(Pen{0xE8FFBA5B, 1.4f}, plot.highs);
            g->drawLines(Pen{0xE8FFBA5B, 1.4f}, plot.lows);
        } else {
            g->drawBars(plot.bars, 614.0f / 107);
            g->drawTrace(Pen{0xE8FFBA5B, 1.4f}, plot.highs);
            g->drawTrace(Pen{0xE8FFBA5B, 1.4f}, plot.lows);
        }
        benchmark::DoNotOptimize(frame.pixels());
    }
}

}  // namespace

BENCHMARK_CAPTURE(traces, stroked_648, 1.0f, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(traces, rasterised_648, 1.0f, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(traces, stroked_1296, 2.0f, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(traces, rasterised_1296, 2.0f, false)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
