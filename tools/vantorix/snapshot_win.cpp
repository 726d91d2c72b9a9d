// vantorix-snapshot (Windows): the plug-in's editor opened in a window of this program, as a
// Windows host opens it, clicked where asked, and its picture written as a PNG file.
//
//   vantorix-snapshot OUT.png [--plugin PATH] [--width W] [--scale F] [--preset NAME]
//                             [--set NAME=TEXT]... [--view signal|curve] [--advanced] [--presets]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "presets/factory_presets.h"
#include "tests/host/plug_frame.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/plugin_host.h"
#include "tools/vantorix/png_file.h"
#include "tools/vantorix/snapshot.h"
#include "tools/vantorix/text.h"

// Last: its macros (near, far, min, max) would rewrite the names of the headers above.
#include <windows.h>

namespace saturate::cli {
namespace {

namespace fs = std::filesystem;
using namespace vst;
using Clock = std::chrono::steady_clock;

constexpr auto settleTime = std::chrono::milliseconds(900);  // longer than the editor's toggle animations

// What the command line asked for. parse() returns it only with `output` and `plugin` filled in;
// the three flags at the end become clicks in run(), while `preset` and `sets` are applied by
// configure().
struct Options {
    fs::path output;
    fs::path plugin;  // default: the bundle beside this program, where the build puts both
    int width = snapshotDefaultWidth;
    double scale = 1.0;  // the content scale, handed to the view before it opens
    std::optional<std::string> preset;
    std::vector<std::string> sets;
    bool curveView = false, advanced = false, presets = false;
};

// Being [[noreturn]], it lets parse() go on after a failed check without a return; the Failure
// carries exitUsage as its exit code.
[[noreturn]] void usage(const std::string& message) {
    throw Failure(message +
                      "\nusage: vantorix-snapshot OUT.png [--plugin PATH] [--width W] [--scale F] "
                      "[--preset NAME] [--set NAME=TEXT]... [--view signal|curve] [--advanced] [--presets]",
                  exitUsage);
}

// The one argument that is no option names the picture. A single "-" also counts as a file name,
// because an option needs more than one character. Given twice, --width, --scale, --preset,
// --plugin or --view keeps its last value, while every --set is kept in order.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` onto it, so the loop does not read it again as an
        // option. It may start with a dash, which lets --set or --width receive any text and judge
        // it themselves.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--plugin") {
            options.plugin = fs::u8path(value());
        } else if (arg == "--width") {
            const std::string text = value();
            char* end = nullptr;
            // The whole text must be the number: "600px" stops at the 'p', so *end is not zero.
            // Empty text has to be tested apart, since there *end is zero too. A number too large
            // for long comes back as the limit of long and fails the range check.
            const long w = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || w < snapshotMinWidth || w > snapshotMaxWidth)
                usage("--width takes a whole number from 486 to 1296, not '" + text + "'");
            options.width = static_cast<int>(w);
        } else if (arg == "--scale") {
            const std::string text = value();
            const std::optional<double> scale = snapshotScale(text);
            if (!scale) usage("--scale takes a number from 1 to 4, not '" + text + "'");
            options.scale = *scale;
        } else if (arg == "--preset") {
            options.preset = value();
        } else if (arg == "--set") {
            options.sets.push_back(value());
            // Only the form is checked here; the name and the value are looked up in configure(),
            // once the plug-in is loaded.
            if (options.sets.back().find('=') == std::string::npos) usage("--set takes NAME=TEXT");
        } else if (arg == "--view") {
            const std::string view = value();
            if (view != "signal" && view != "curve")
                usage("--view takes signal or curve, not '" + view + "'");
            options.curveView = view == "curve";
        } else if (arg == "--advanced") {
            options.advanced = true;
        } else if (arg == "--presets") {
            options.presets = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage("unknown option '" + arg + "'");
        } else if (options.output.empty()) {
            options.output = fs::u8path(arg);
        } else {
            usage("one picture file only");
        }
    }
    if (options.output.empty()) usage("the picture's file is missing");
    if (options.plugin.empty()) {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        // A result of MAX_PATH means the path was cut off, so it is refused rather than used to
        // find a wrong folder.
        if (n == 0 || n >= MAX_PATH) throw Failure("cannot find this program's folder: give --plugin PATH");
        options.plugin = fs::path(self).parent_path() / "VANTORIX.vst3";
    }
    return options;
}

// The preset goes first, so that each --set changes a value on top of it; the other way round the
// preset would overwrite them. Later sets win over earlier ones for the same parameter.
void configure(PluginHost& host, const Options& options) {
    if (options.preset) {
        bool found = false;
        for (const FactoryPreset& p : factoryPresets)
            if (sameIgnoringCase(toUtf8(p.name), *options.preset)) {
                host.loadPreset(p.values, p.name);
                found = true;
            }
        if (!found) throw Failure("unknown factory preset '" + *options.preset + "'");
    }
    for (const std::string& set : options.sets) {
        // Split at the first '=', so the value may hold more of them: "a = b=c" gives the name "a"
        // and the text "b=c". parse() has made sure there is one.
        const std::string name(trim(set.substr(0, set.find('=')))), text(trim(set.substr(set.find('=') + 1)));
        const ParameterEntry& entry = host.parameter(name);
        host.setValue(entry, host.valueOf(entry, text));
    }
}

// The host's top-level window: a plain popup of the editor's size, in the screen's corner.
class HostWindow {
public:
    // Throwing here is fine for the destructor: it does not run for an object whose constructor
    // failed, so DestroyWindow never sees a null window.
    HostWindow(int width, int height) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VantorixSnapshotHost";
        RegisterClassW(&wc);
        // The pointer goes to the corner first, over the logo, where it shows no help card: a fresh
        // display has it in the screen's middle, inside any large editor.
        SetCursorPos(0, 0);
        // A popup has no border or title, so its client area is exactly width by height and the
        // editor fits it without a frame to add. WS_CLIPCHILDREN keeps the parent from painting
        // over the editor, which is its child window.
        window = CreateWindowExW(0, wc.lpszClassName, L"VANTORIX", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                 0, width, height, nullptr, nullptr, wc.hInstance, nullptr);
        if (!window) throw Failure("cannot open a window for the editor");
    }
    ~HostWindow() { DestroyWindow(window); }
    // The window has one owner; a copy would destroy it a second time.
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND window = nullptr;
};

// Hands every waiting message to its window until `time` has passed; the editor's timer runs on them.
void pump(Clock::duration time) {
    const Clock::time_point until = Clock::now() + time;
    while (Clock::now() < until) {
        MSG message;
        // With no window given, this takes the messages of every window on this thread, the
        // editor's included. The deadline is looked at only when the queue is empty, so the call
        // can last somewhat longer than `time`.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until a message arrives or 10 ms pass. Without it the outer loop would spin at
        // full load; without the 10 ms limit a quiet queue could hold it past the deadline.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A left click at a point of the design, as the window's messages.
void click(HWND editor, int width, int height, DesignPoint point) {
    // From design units to the window's pixels: in a window twice as wide as baseWidth, x = 100
    // becomes 200. Mouse messages take whole client coordinates, hence the rounding.
    const LPARAM at = MAKELPARAM(std::lround(point.x * width / double{baseWidth}),
                                 std::lround(point.y * height / double{baseHeight}));
    // Posted, not sent: nothing happens until the next pump() dispatches them, and they arrive in
    // the order posted. The release carries no MK_LBUTTON because the button is up by then.
    PostMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(editor, WM_LBUTTONUP, 0, at);
}

// The editor's whole client area, painted into a bitmap of ours through WM_PRINTCLIENT.
motion::ui::Bitmap grab(HWND editor, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The section owns the memory `bits` points to, so the pixels have to be copied out before it
    // is deleted.
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The screen's DC serves only to create the other two; giving it back before the check spares
    // the failure path from doing so.
    ReleaseDC(nullptr, screen);
    if (!dc || !section || !bits) {
        if (section) DeleteObject(section);
        if (dc) DeleteDC(dc);
        throw Failure("cannot make a bitmap for the editor's picture");
    }
    // The DC's first bitmap is kept to be put back at the end, as a bitmap cannot be deleted while
    // it is selected into a DC.
    HGDIOBJ previous = SelectObject(dc, section);
    // SendMessageW returns only after the editor has handled the message, so its drawing calls are
    // done by the next line.
    SendMessageW(editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch its calls; they must be carried out before the memory is read directly.
    GdiFlush();
    motion::ui::Bitmap picture(width, height, motion::ui::PixelFormat::argb);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // GDI leaves the top byte of these pixels undefined, so it is replaced by full opacity:
    // 0x00336699 becomes 0xFF336699. At 32 bits a pixel the rows have no padding, so one index
    // runs through them all: at width 486 the second row starts at 486.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
        picture.pixels()[i] = 0xFF000000u | (pixels[i] & 0xFFFFFFu);
    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
    return picture;
}

// Sets the plug-in up before its view exists, then walks the view through a host's order: scale,
// frame, attach, size, and at the end removal. Locals go in reverse order, so the view is released
// before the PluginHost it came from, and the DrawingLibrary goes after both.
int run(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Device pixels from here on: a width of 487 at scale 1.5 is 730.5, rounded to 731, and the
    // height follows from that scaled width.
    const int width = snapshotPixels(options.width, options.scale), height = snapshotHeight(width);
    motion::ui::DrawingLibrary library;
    PluginHost host(options.plugin);
    configure(host, options);

    IEditController* controller = host.editController();
    // adopt() takes over the reference createView() hands out instead of adding one. A missing
    // controller ends in the same failure as a refused view.
    IPtr<IPlugView> view = IPtr<IPlugView>::adopt(controller ? controller->createView("editor") : nullptr);
    if (!view) throw Failure("the plug-in's controller made no editor view");
    if (view->isPlatformTypeSupported("HWND") != kResultTrue)
        throw Failure("the plug-in's editor cannot open in a Windows window");
    // The scale goes to the view as a host hands it: before the frame and the window.
    void* scaling = nullptr;
    if (view->queryInterface(IPlugViewContentScaleSupport::iid.data(), &scaling) == kResultOk && scaling) {
        const IPtr<IPlugViewContentScaleSupport> support =
            IPtr<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(scaling));
        if (support->setContentScaleFactor(static_cast<float>(options.scale)) != kResultOk)
            throw Failure("the plug-in's editor refused the content scale " + std::to_string(options.scale));
    } else if (options.scale != 1.0) {
        throw Failure("the plug-in's editor takes no content scale");
    }
    ViewRect opening{};
    view->getSize(&opening);
    // Compared with the scaled size, so onSize() is called only when the view would open at
    // another one.
    const bool resize = opening.right - opening.left != width || opening.bottom - opening.top != height;
    HostWindow parent(width, height);
    IPtr<test::PlugFrame> frame = test::PlugFrame::create({.offerRunLoop = false, .grantResize = true});
    if (view->setFrame(frame.get()) != kResultOk)
        throw Failure("the plug-in's editor refused the host's frame");
    if (view->attached(parent.window, "HWND") != kResultOk) {
        // The frame is declared after the view and so released before it; the view must let go of
        // it first.
        view->setFrame(nullptr);
        throw Failure("the plug-in's editor refused to open in the window");
    }
    ViewRect size{0, 0, width, height};
    // A refusal is noted rather than thrown, like a missing editor window below, so that the view
    // is detached before either is reported.
    const bool sized = !resize || view->onSize(&size) == kResultOk;
    // attached() got the parent window, so the editor's own window is looked for as its child;
    // null means it made none.
    HWND editor = GetWindow(parent.window, GW_CHILD);
    std::optional<motion::ui::Bitmap> picture;
    if (sized && editor) {
        // Lets the freshly opened editor handle its first messages before it is clicked.
        pump(std::chrono::milliseconds(200));
        if (options.curveView) click(editor, width, height, centreOf(curveTab));
        if (options.advanced) click(editor, width, height, centreOf(advancedButton));
        if (options.presets) click(editor, width, height, centreOf(presetsButton));  // the browser, open
        // Delivers the clicks posted above and lets the animations they start come to rest before
        // the picture is taken.
        pump(settleTime);
        picture = grab(editor, width, height);
    }
    // Detached while the parent window still exists; that one is destroyed only when run() ends.
    view->removed();
    view->setFrame(nullptr);
    if (!sized)
        throw Failure("the plug-in's editor refused the size " + std::to_string(width) + "x" +
                      std::to_string(height));
    if (!picture) throw Failure("the plug-in's editor made no window in the host's window");
    // += works on a copy, so `output` stays as it is: "out.png" gets the temporary name
    // "out.png.tmp" in the same folder.
    writePng(options.output, fs::path(options.output) += ".tmp", *picture);
    return 0;
}

}  // namespace
}  // namespace saturate::cli

int main(int argc, char** argv) {
    return saturate::cli::reportingFailures("vantorix-snapshot",
                                            [&] { return saturate::cli::run(argc, argv); });
}
