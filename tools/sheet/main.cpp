// vantorix-sheet OUT.png [--scale S] [--frame]: draws the drawing kit's contact sheet (or, with
// --frame, the face art of one busy editor frame at 1296 x 888) with the build's backend.
#include "tools/sheet/sheet.h"

#include "draw/graphics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

#ifdef _WIN32
// Command-line options are checked first, so a wrong one ends the program before any drawing
// starts. The picture is then drawn in page units through a scaled Graphics, encoded to PNG in
// memory, and only after that written to disk. It goes to a temporary name first and is renamed at
// the end, so a failed encoding or write leaves an existing picture untouched.
constexpr std::u16string_view backendName = u"GDI+";
#else
constexpr std::u16string_view backendName = u"Cairo";
#endif

int usage() {
    std::fprintf(stderr, "usage: vantorix-sheet OUT.png [--scale S] [--frame]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace motion::ui;
    if (argc < 2) return usage();
    const std::string out = argv[1];
    float scale = 2.0f;
    bool frame = false;
    for (int i = 2; i < argc; ++i) {
        // A --scale without a value after it fails this test and ends in the usage message.
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
            // The negated range also refuses NaN, and text without a number, which strtof turns
            // into 0.
            if (!(scale >= 0.25f && scale <= 8.0f)) return usage();
        } else if (std::strcmp(argv[i], "--frame") == 0) {
            frame = true;
        } else {
            return usage();
        }
    }
    const DrawingLibrary library;
    if (!library.started()) {
        std::fprintf(stderr, "vantorix-sheet: the drawing library did not start\n");
        return 1;
    }
    // The bytes are declared outside the inner scope because they outlive the faces, bitmap and
    // graphics, which are released there while the library is still running.
    std::vector<std::uint8_t> png;
    {
        const TypeFaces faces = loadTypeFaces();
        const float width = frame ? 648.0f : vantorix::sheet::pageWidth;
        const float height = frame ? 444.0f : vantorix::sheet::pageHeight;
        // The size is cut to whole pixels: the frame at scale 2 is 1296 x 888, at 0.3 it is 194 x
        // 133.
        Bitmap bitmap(static_cast<int>(width * scale), static_cast<int>(height * scale));
        const auto g = graphicsFor(bitmap);
        if (!g) {
            std::fprintf(stderr, "vantorix-sheet: cannot draw into a %dx%d bitmap\n", bitmap.width(),
                         bitmap.height());
            return 1;
        }
        g->scale(scale, scale);
        if (frame)
            vantorix::sheet::drawFrameFaces(*g, 1000000);
        else
            vantorix::sheet::drawSheet(*g, faces, backendName);
        // A failed drawing call is only reported; the picture is still written and the exit code
        // does not change.
        if (g->lastStatus() != Status::ok)
            std::fprintf(stderr,
                         "vantorix-sheet: a drawing call failed (status %d); the picture may be incomplete\n",
                         static_cast<int>(g->lastStatus()));
        png = encodePng(bitmap);
    }
    if (png.empty()) {
        std::fprintf(stderr, "vantorix-sheet: PNG encoding failed\n");
        return 1;
    }
    const std::string temporary = out + ".tmp";
    {
        // The scope closes the stream before the rename, since Windows does not rename a file that
        // is open this way.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!file) {
            std::fprintf(stderr, "vantorix-sheet: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // On Windows std::rename fails when the target exists, so the old picture goes first. A
    // missing one makes remove fail, which is ignored.
    std::remove(out.c_str());
    if (std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "vantorix-sheet: cannot move the picture to %s\n", out.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("%s: %dx%d\n", out.c_str(),
                static_cast<int>((frame ? 648.0f : vantorix::sheet::pageWidth) * scale),
                static_cast<int>((frame ? 444.0f : vantorix::sheet::pageHeight) * scale));
    return 0;
}
