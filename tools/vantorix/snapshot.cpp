#include "tools/vantorix/snapshot.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "tests/host/plug_frame.h"
#include "tests/host/process_data.h"
#include "tools/vantorix/audio_file.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/png_file.h"

// Xlib last: its macros (None, Bool, Status) would rewrite the declarations above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace saturate::cli {
namespace {

namespace fs = std::filesystem;
using namespace vst;
using test::PlugFrame;
using Clock = PlugFrame::Clock;
using std::chrono::milliseconds;

constexpr const char* windowType = "X11EmbedWindowID";
constexpr int blockFrames = 512;
constexpr double playedSeconds = 2.0;           // the end of the audio file, played at its own pace
constexpr auto settleTime = milliseconds(700);  // longer than the editor's toggle animations
constexpr auto paintTimeout = std::chrono::seconds(10);
constexpr auto slice = milliseconds(10);  // how often the playing processes the blocks that are due

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The connection to the X server and the top-level window the editor is embedded in. Where the
// server composites, the windows inside it (the editor's) are drawn into pictures of their own,
// which are read back whole wherever the window lies: off the screen, in no one's way. Elsewhere
// the window sits at the screen's corner above everything (override-redirect: no window manager
// moves it), because then only what is on screen can be read back.
class ParentWindow {
public:
    ParentWindow(int width, int height) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) throw Failure("snapshot needs an X server: set DISPLAY (e.g. Xvfb :99 &)");
        // A busy server refuses connections for a moment.
        for (int attempt = 0; attempt < 50 && !display; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (!display) std::this_thread::sleep_for(milliseconds(20));
        }
        if (!display) throw Failure("cannot open the X display '" + std::string(name) + "'");
        const int screen = DefaultScreen(display);
        int event = 0, error = 0, major = 0, minor = 2;
        composited = XCompositeQueryExtension(display, &event, &error) &&
                     XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 2);
        if (!composited &&
            (DisplayWidth(display, screen) < width || DisplayHeight(display, screen) < height)) {
            const std::string screenSize =
                sizeText(DisplayWidth(display, screen), DisplayHeight(display, screen));
            XCloseDisplay(display);
            throw Failure("the X screen is " + screenSize + ", smaller than the editor at " +
                          sizeText(width, height) + " (e.g. Xvfb :99 -screen 0 1600x1200x24)");
        }
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(display, screen);
        attributes.override_redirect = True;
        // Composited, the window lies beyond the screen's left edge, where it covers no other.
        const int left = composited ? -width - 64 : 0;
        window = XCreateWindow(display, DefaultRootWindow(display), left, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel | CWOverrideRedirect, &attributes);
        if (composited) XCompositeRedirectSubwindows(display, window, CompositeRedirectAutomatic);
        XMapRaised(display, window);
        XSync(display, False);
    }
    ~ParentWindow() {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    void* handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

    // The one window the editor made inside this one; 0 when there is not exactly one.
    Window child() const {
        Window root = 0, up = 0, *list = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, window, &root, &up, &list, &count) && count == 1) found = list[0];
        if (list) XFree(list);
        return found;
    }

    Display* display = nullptr;
    Window window = 0;
    bool composited = false;
};

// The view embedded in the parent for as long as this object lives.
class Embedding {
public:
    Embedding(IPlugView& view, PlugFrame& frame, const ParentWindow& parent) : plugView(view) {
        if (view.setFrame(&frame) != kResultOk)
            throw Failure("the plug-in's editor refused the host's frame");
        if (view.attached(parent.handle(), windowType) != kResultOk) {
            view.setFrame(nullptr);
            throw Failure("the plug-in's editor refused to open in the X window");
        }
    }
    ~Embedding() {
        plugView.removed();
        plugView.setFrame(nullptr);
    }
    Embedding(const Embedding&) = delete;
    Embedding& operator=(const Embedding&) = delete;

private:
    IPlugView& plugView;
};

// The audio file through the started processor: everything before its last seconds at once, then
// those seconds at their own pace while the editor runs, over and over, so that the meters the
// editor polls always have fresh levels.
class Player {
public:
    Player(PluginHost& plugin, InputAudio& input)
        : host(plugin), channels(input.channels()), rate(input.sampleRate()),
          block({kSample32, channels, channels, blockFrames}) {
        host.start({static_cast<double>(rate), channels, false, blockFrames});
        const std::int64_t kept = std::min<std::int64_t>(input.frames(), std::llround(playedSeconds * rate));
        std::vector<double> chunk(static_cast<std::size_t>(blockFrames * channels));
        for (std::int64_t done = 0; done < input.frames() - kept;) {
            const std::int64_t got =
                input.read(chunk.data(), std::min<std::int64_t>(blockFrames, input.frames() - kept - done));
            if (got <= 0) break;
            processFrames(chunk.data(), got);
            done += got;
        }
        end.resize(static_cast<std::size_t>(kept * channels));
        end.resize(static_cast<std::size_t>(input.read(end.data(), kept) * channels));
        started = Clock::now();
    }

    // Processes the blocks whose time has come since the player started.
    void advance() {
        const std::int64_t frames = static_cast<std::int64_t>(end.size()) / channels;
        if (frames == 0) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const auto due = static_cast<std::int64_t>(seconds * rate);
        while (played < due) {
            const std::int64_t at = played % frames;
            const std::int64_t count = std::min<std::int64_t>(blockFrames, frames - at);
            processFrames(end.data() + at * channels, count);
            played += count;
        }
    }

    // How long the end of the file takes to play once.
    Clock::duration length() const {
        const double seconds = static_cast<double>(end.size()) / channels / rate;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    void processFrames(const double* frames, std::int64_t count) {
        block.setSamples(static_cast<int32>(count));
        for (int32 k = 0; k < count; ++k)
            for (int c = 0; c < channels; ++c) block.setInput(c, k, frames[k * channels + c]);
        host.process(block, position);
        position += count;
    }

    PluginHost& host;
    int channels, rate;
    testhost::ProcessBlock block;
    std::vector<double> end;  // interleaved
    Clock::time_point started;
    std::int64_t played = 0, position = 0;
};

// The CPU time a thread has used.
std::chrono::nanoseconds cpuTime(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The player's blocks on a thread of their own, as a host's audio thread processes them while the
// editor's loop runs on its own thread. A block the processor refuses stops the playing; `finish`
// reports it.
class PlayingThread {
public:
    explicit PlayingThread(Player& player)
        : thread([&player, this](std::stop_token stop) {
              try {
                  for (; !stop.stop_requested(); std::this_thread::sleep_for(slice)) player.advance();
              } catch (...) { failure = std::current_exception(); }
          }) {
        if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) clock = -1;
    }
    PlayingThread(const PlayingThread&) = delete;
    PlayingThread& operator=(const PlayingThread&) = delete;

    // The CPU time the playing has used so far; 0 where the system cannot tell.
    std::chrono::nanoseconds used() const {
        return clock == -1 ? std::chrono::nanoseconds{} : cpuTime(clock);
    }

    // Stops the playing; throws the failure that stopped it early.
    void finish() {
        thread.request_stop();
        thread.join();
        if (failure) std::rethrow_exception(failure);
    }

private:
    std::exception_ptr failure;
    std::jthread thread;  // stopped and joined when it goes, before the failure it may have set
    clockid_t clock = -1;
};

// Runs the editor's loop for `time`; adds the CPU it took to `cost` when given, and what the
// playing took meanwhile.
void runFor(PlugFrame& frame, Clock::duration time, PlayingThread* playing = nullptr,
            PlayCost* cost = nullptr) {
    const Clock::time_point start = Clock::now();
    const std::chrono::nanoseconds editorBefore = cpuTime(CLOCK_THREAD_CPUTIME_ID);
    const std::chrono::nanoseconds audioBefore = playing ? playing->used() : std::chrono::nanoseconds{};
    frame.run(start + time);
    if (!cost) return;
    cost->editor += cpuTime(CLOCK_THREAD_CPUTIME_ID) - editorBefore;
    if (playing) cost->audio += playing->used() - audioBefore;
    cost->played += Clock::now() - start;
}

// Takes this connection's queued events; true if one finished an Expose of the window.
bool exposed(Display* display, Window window) {
    bool seen = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.window == window && event.xexpose.count == 0) seen = true;
    }
    return seen;
}

// One 8-bit colour channel of a pixel value, from its mask.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

int rejected = 0;
extern "C" int noteError(Display*, XErrorEvent* error) {
    rejected = error->error_code;
    return 0;
}

// The editor's pixels as an opaque bitmap: from its window's composited picture, or from its window
// on screen.
motion::ui::Bitmap grab(const ParentWindow& parent, Window editor, int width, int height) {
    Display* display = parent.display;
    XSync(display, False);
    rejected = 0;
    const auto previous = XSetErrorHandler(noteError);
    const Pixmap picture = parent.composited ? XCompositeNameWindowPixmap(display, editor) : 0;
    XImage* image = XGetImage(display, picture ? picture : editor, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (picture) XFreePixmap(display, picture);
    XSync(display, False);
    XSetErrorHandler(previous);
    XWindowAttributes window{};
    if (!image || rejected || !XGetWindowAttributes(display, editor, &window) || !window.visual) {
        if (image) XDestroyImage(image);
        throw Failure("the X server did not hand back the editor's picture");
    }
    // An image of a pixmap carries no colour masks: they are the window's visual's.
    const Visual& visual = *window.visual;
    motion::ui::Bitmap bitmap(width, height, motion::ui::PixelFormat::argb);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            bitmap.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)] =
                0xFF000000u | channel(pixel, visual.red_mask) << 16 | channel(pixel, visual.green_mask) << 8 |
                channel(pixel, visual.blue_mask);
        }
    XDestroyImage(image);
    return bitmap;
}

// A left click at a point of the design, sent to the editor's window as the server would deliver it.
// Sent events need no pointer on the screen, so the window may lie off it.
void click(const ParentWindow& parent, Window editor, int width, int height, DesignPoint at) {
    const auto [x, y] = at;
    XEvent event{};
    XButtonEvent& b = event.xbutton;
    b.display = parent.display;
    b.window = editor;
    b.root = DefaultRootWindow(parent.display);
    b.x = static_cast<int>(std::lround(x * width / double{baseWidth}));
    b.y = static_cast<int>(std::lround(y * height / double{baseHeight}));
    b.same_screen = True;
    b.button = Button1;
    b.time = CurrentTime;
    for (const int type : {ButtonPress, ButtonRelease}) {
        b.type = type;
        b.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(parent.display, editor, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XFlush(parent.display);
}

// The content scale handed to the view as a host hands it, before the frame and the window: then
// the desktop's own density plays no part. A view without the interface can only show 100 %.
void setScale(IPlugView& view, double scale) {
    void* out = nullptr;
    if (view.queryInterface(IPlugViewContentScaleSupport::iid.data(), &out) != kResultOk || !out) {
        if (scale != 1.0) throw Failure("the plug-in's editor takes no content scale");
        return;
    }
    const IPtr<IPlugViewContentScaleSupport> support =
        IPtr<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(out));
    if (support->setContentScaleFactor(static_cast<float>(scale)) != kResultOk)
        throw Failure("the plug-in's editor refused the content scale " + std::to_string(scale));
}

// The editor opened in the parent, sized, clicked as asked, run until it has painted, and its picture.
// The width and height are device pixels, the request's width at its scale.
motion::ui::Bitmap paintedPicture(PluginHost& host, const ParentWindow& parent,
                                  const SnapshotRequest& request, int width, int height, Player* player,
                                  PlayCost& cost) {
    IEditController* controller = host.editController();
    IPtr<IPlugView> view = IPtr<IPlugView>::adopt(controller ? controller->createView("editor") : nullptr);
    if (!view) throw Failure("the plug-in's controller made no editor view");
    if (view->isPlatformTypeSupported(windowType) != kResultTrue)
        throw Failure("the plug-in's editor cannot open in an X11 window");
    setScale(*view, request.scale);
    ViewRect size{0, 0, width, height}, opening{};
    view->getSize(&opening);
    const bool resize = opening.right - opening.left != width || opening.bottom - opening.top != height;
    if (resize && (view->checkSizeConstraint(&size) != kResultTrue || size.right - size.left != width ||
                   size.bottom - size.top != height))
        throw Failure("the plug-in's editor does not take the size " + sizeText(width, height));

    IPtr<PlugFrame> frame = PlugFrame::create({.grantResize = true});
    Embedding embedding(*view, *frame, parent);
    if (resize && view->onSize(&size) != kResultOk)
        throw Failure("the plug-in's editor refused the size " + sizeText(width, height));
    XSync(parent.display, False);
    const Window editor = parent.child();
    if (!editor) throw Failure("the plug-in's editor made no window in the host's window");
    XSelectInput(parent.display, editor, ExposureMask);

    if (request.curveView) click(parent, editor, width, height, centreOf(curveTab));
    if (request.advanced) click(parent, editor, width, height, centreOf(advancedButton));
    const Clock::duration playing = request.play.count() > 0 ? request.play
                                    : player                 ? player->length()
                                                             : settleTime;
    std::optional<PlayingThread> audio;
    if (player) audio.emplace(*player);
    runFor(*frame, std::max<Clock::duration>(playing, settleTime), audio ? &*audio : nullptr,
           player ? &cost : nullptr);

    // A whole repaint, asked for from outside: both this connection and the editor's see the Expose.
    XClearArea(parent.display, editor, 0, 0, 0, 0, True);
    XFlush(parent.display);
    const Clock::time_point deadline = Clock::now() + paintTimeout;
    while (!exposed(parent.display, editor)) {
        if (Clock::now() > deadline) throw Failure("the plug-in's editor did not paint");
        runFor(*frame, slice);
    }
    // The editor's copy of the Expose may reach it a little after this one: a few timer periods.
    runFor(*frame, milliseconds(150));

    // Without compositing the picture is read from the screen, where the editor's window must lie
    // whole in the parent's.
    XWindowAttributes placed{};
    if (!XGetWindowAttributes(parent.display, editor, &placed) || placed.x != 0 || placed.y != 0 ||
        placed.width != width || placed.height != height)
        throw Failure("the plug-in's editor window is " + sizeText(placed.width, placed.height) + " at " +
                      std::to_string(placed.x) + "," + std::to_string(placed.y) + ", not " +
                      sizeText(width, height) + " at the corner of the host's window");
    motion::ui::Bitmap picture = grab(parent, editor, width, height);
    if (audio) audio->finish();
    return picture;
}

}  // namespace

PlayCost snapshot(const SnapshotRequest& request, const std::function<void(PluginHost&)>& configure) {
    if (request.width < snapshotMinWidth || request.width > snapshotMaxWidth)
        throw Failure("the editor is " + std::to_string(snapshotMinWidth) + " to " +
                          std::to_string(snapshotMaxWidth) + " pixels wide, not " +
                          std::to_string(request.width),
                      exitUsage);
    if (!(request.scale >= snapshotMinScale && request.scale <= snapshotMaxScale))
        throw Failure("the content scale is 1 to 4, not " + std::to_string(request.scale), exitUsage);
    const int width = snapshotPixels(request.width, request.scale), height = snapshotHeight(width);
    const fs::path folder = request.output.has_parent_path() ? request.output.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw Failure("cannot write '" + request.output.string() + "': the folder does not exist");

    std::optional<InputAudio> input;
    if (request.audio) input.emplace(*request.audio);
    ParentWindow parent(width, height);
    motion::ui::DrawingLibrary library;
    PluginHost host(request.plugin);
    configure(host);
    std::optional<Player> player;
    if (input) player.emplace(host, *input);
    PlayCost cost;
    const motion::ui::Bitmap picture =
        paintedPicture(host, parent, request, width, height, player ? &*player : nullptr, cost);
    writePng(request.output, fs::path(request.output) += ".tmp-" + std::to_string(::getpid()), picture);
    return cost;
}

}  // namespace saturate::cli
