// Milliseconds per picture for the contact sheet and for the face art of one busy editor frame at
// 1296 x 888, drawn with the build's backend (Cairo natively, GDI+ in the Windows build). A plain
// program rather than a Google Benchmark, so the Windows build can run it under Wine as well.
#include "tools/sheet/sheet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace motion::ui;

// The median of `repeat` runs, in milliseconds.
double medianMs(int repeat, const std::function<void()>& draw) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int repeat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const DrawingLibrary library;
    const TypeFaces faces = loadTypeFaces();
    Bitmap frame(1296, 888);
    Bitmap page(static_cast<int>(vantorix::sheet::pageWidth), static_cast<int>(vantorix::sheet::pageHeight));
    std::uint64_t tick = 1000000;
    const double faces1296 = medianMs(repeat, [&] {
        const auto g = graphicsFor(frame);
        g->scale(2, 2);
        vantorix::sheet::drawFrameFaces(*g, tick += 33);
    });
    const double faces648 = medianMs(repeat, [&] {
        Bitmap small(648, 444);
        const auto g = graphicsFor(small);
        vantorix::sheet::drawFrameFaces(*g, tick += 33);
    });
    const double sheet = medianMs(std::max(1, repeat / 4), [&] {
        const auto g = graphicsFor(page);
        vantorix::sheet::drawSheet(*g, faces, u"benchmark");
    });
    std::printf("frame face art, 1296 x 888: %8.2f ms per picture (median of %d)\n", faces1296, repeat);
    std::printf("frame face art,  648 x 444: %8.2f ms per picture (median of %d)\n", faces648, repeat);
    std::printf("contact sheet,   %4d x %3d: %8.2f ms per picture (median of %d)\n", page.width(),
                page.height(), sheet, std::max(1, repeat / 4));
    return 0;
}
