// A real picture through the window: the brand mark and a lit control face drawn with GDI+, copied
// to the window and read back from the screen. Set VANTORIX_WINDOW_SHOT to a file name to keep it
// as PNG for looking at.
#include "draw/brand_mark.h"
#include "draw/face_art.h"
#include "window_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace windowtest {
namespace {

void paintPicture(motion::ui::Graphics& g) {
    g.clear(0xFF101218);
    motion::ui::vantorixMark(g, 40.0f, 30.0f, 560.0f);
    motion::ui::bifrost::Transition lit;
    lit.level = 1.0f;
    lit.active = true;
    lit.phase = 0.4;
    motion::ui::bifrost::faceColour(g, {60.0f, 200.0f, 240.0f, 180.0f}, lit);
    motion::ui::bifrost::faceColour(g, {340.0f, 200.0f, 240.0f, 180.0f}, lit);
}

void save(const motion::ui::Bitmap& shown, const char* file) {
    motion::ui::Bitmap opaque(shown.width(), shown.height());
    for (int i = 0; i < shown.width() * shown.height(); ++i)
        opaque.pixels()[i] = shown.pixels()[i] | 0xFF000000u;
    const auto png = motion::ui::encodePng(opaque);
    ASSERT_FALSE(png.empty());
    std::FILE* out = std::fopen(file, "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
}

TEST(EditorWindowPicture, DrawnArtArrivesOnScreen) {
    motion::ui::DrawingLibrary library;
    ASSERT_TRUE(library.started());
    HostWindow host;
    RecordingClient client;
    client.painter = paintPicture;
    auto window = openEditorWindow({host.handle(), 648, 444, 30}, client, nullptr);
    ASSERT_NE(window, nullptr);
    const HWND child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
    ASSERT_TRUE(pumpUntil([&] { return client.paints > 0; }));
    const motion::ui::Bitmap shown = capture(child, true);
    ASSERT_EQ(shown.width(), 648);
    EXPECT_EQ(shown.pixel(5, 435), 0x101218u) << "background";
    std::set<std::uint32_t> faceColours;
    for (int x = 70; x < 290; x += 10) faceColours.insert(shown.pixel(x, 290));
    EXPECT_GT(faceColours.size(), 4u) << "the lit face is a colour wash, not a flat fill";
    if (const char* file = std::getenv("VANTORIX_WINDOW_SHOT")) save(shown, file);
}

}  // namespace
}  // namespace windowtest
