// The editor as an LV2 UI, through the real boundary: the UI library found by lilv in the built
// bundle and loaded as hosts load it, embedded in a parent window on the X server ($DISPLAY; CI
// starts Xvfb), driven by idle calls, port events and XTEST input. Its pictures are compared with
// the VST 3 module's editor, loaded and attached as a Linux VST 3 host does, at the same size.
// The test framework before Xlib, whose macros (None, Bool, Status) would otherwise rewrite it.
#include <gtest/gtest.h>

#include "editor/input.h"
#include "editor/layout.h"
#include "lv2/identity.h"
#include "lv2/messages.h"
#include "lv2/ports.h"
#include "presets/factory_presets.h"
#include "tests/host/module_host.h"
#include "tests/host/plug_frame.h"
#include "tests/lv2_ui/frozen_clock.h"
#include "tests/lv2_ui/ui_host.h"
#include "tests/params/param_print.h"
#include "tests/view/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <lv2/atom/forge.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace saturate::test {
namespace {

using namespace vst;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// How many pixels differ, and where the first is, for a failure message.
std::string difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + " x " + std::to_string(a.height) + " against " +
               std::to_string(b.width) + " x " + std::to_string(b.height);
    std::size_t count = 0, first = a.pixels.size();
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) {
            ++count;
            if (first == a.pixels.size()) first = i;
        }
    if (!count) return "";
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % a.width) + ", " +
           std::to_string(first / a.width) + ")";
}

// Keeps a picture as a PPM file in $VANTORIX_PICTURE_DIR, when set, to look at.
void keep(const Picture& p, const std::string& name) {
    const char* folder = std::getenv("VANTORIX_PICTURE_DIR");
    if (!folder || p.pixels.empty()) return;
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (const std::uint32_t px : p.pixels) {
        const char rgb[3] = {static_cast<char>(px >> 16), static_cast<char>(px >> 8), static_cast<char>(px)};
        out.write(rgb, 3);
    }
}

class Lv2UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = std::make_unique<Lv2World>();
        library = std::make_unique<UiLibrary>(*world);
    }
    static void TearDownTestSuite() {
        library.reset();
        world.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(library->ok()) << library->error();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
        display = openTestDisplay();
        ASSERT_NE(display, nullptr) << "cannot open $DISPLAY";
        parent = createTestParent(display);
    }
    void TearDown() override {
        if (display) XTestFakeButtonEvent(display, 1, False, CurrentTime);
        ui.reset();
        thawClock();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    // Opens a UI in the parent and lets it paint its first frame.
    bool open(UiFeatures features = {}) {
        if (frozen) freezeClock(frozen);
        ui = std::make_unique<UiInstance>(*world, *library, parent, features);
        if (!ui->ok()) return false;
        if (frozen) return firstFrame(static_cast<Window>(ui->widget()), [&] { ui->idle(); });
        ui->idleFor(300);
        return true;
    }

    // From here on both editors see one tick, the same, whenever they read the clock: the lit faces'
    // shimmer, which follows it, stands still. Their timers no longer fire (the test's host does
    // not tick the VST 3 editor either); they paint when the test exposes their windows.
    void freezeClocks() { freezeClock(frozen = realClockMs()); }

    // Has an editor's window paint what its state shows now: the test exposes a corner of it, as a
    // repaint request of its own would, and runs the editor's loop (`run`) while the paint comes.
    template <class Run>
    void expose(Window window, Run&& run) {
        XClearArea(display, window, 0, 0, 1, 1, True);
        XFlush(display);
        for (int round = 0; round < 10; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            run();
        }
    }
    // Exposes a window until it shows its first frame (the parent's white gives way); false when
    // it never does.
    template <class Run>
    bool firstFrame(Window window, Run&& run) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            expose(window, run);
            XSync(display, False);
            XImage* image = XGetImage(display, window, 2, 2, 1, 1, AllPlanes, ZPixmap);
            const bool white = !image || (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
            if (image) XDestroyImage(image);
            if (!white) return true;
        }
        ADD_FAILURE() << "the window shows no frame";
        return false;
    }

    std::vector<Window> children() const { return childrenOf(display, parent); }

    Picture pictureOf(Window window) {
        XSync(display, False);
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        Picture p{a.width, a.height, {}};
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return p;
        p.pixels.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                p.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return p;
    }
    // The UI's picture after the idle calls of a few repaint periods (with a frozen clock: after it
    // was exposed).
    Picture uiPicture() {
        const auto window = static_cast<Window>(ui->widget());
        if (frozen)
            expose(window, [&] { ui->idle(); });
        else
            ui->idleFor(200);
        return pictureOf(window);
    }

    // The VST 3 module's editor at the same place, as a host attaches it: its first frame, then
    // `change` acts on its controller and the frame is brought up to date. Its picture.
    template <class Change>
    Picture vst3Picture(float scale, Change&& change) {
        Picture picture;
        // Loaded when first needed and kept for the whole run, as the UI's library is (see UiLibrary).
        if (!module) module = new testhost::LoadedModule(VANTORIX_MODULE_PATH);
        IPtr<IEditController> controller = module->create<IEditController>(*module->classId(1));
        if (!controller) {
            ADD_FAILURE() << "no VST 3 controller";
            return picture;
        }
        controller->initialize(nullptr);
        IPtr<IPlugView> view = IPtr<IPlugView>::adopt(controller->createView("editor"));
        IPtr<PlugFrame> frame = PlugFrame::create();
        view->setFrame(frame.get());
        if (scale > 0.0f)
            if (IPtr<IPlugViewContentScaleSupport> scaling = query<IPlugViewContentScaleSupport>(view.get()))
                scaling->setContentScaleFactor(scale);
        if (view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                           "X11EmbedWindowID") == kResultOk) {
            const std::vector<Window> shown = children();
            if (shown.size() == 1) {
                const auto run = [&] { frame->pump(0); };
                if (firstFrame(shown[0], run)) {
                    change(*controller);
                    expose(shown[0], run);
                    picture = pictureOf(shown[0]);
                }
            } else {
                ADD_FAILURE() << "the VST 3 editor made " << shown.size() << " windows";
            }
            view->removed();
        } else {
            ADD_FAILURE() << "the VST 3 editor did not attach";
        }
        view->setFrame(nullptr);
        view.reset();
        controller->terminate();
        XSync(display, False);
        return picture;
    }
    Picture vst3Picture(float scale) {
        return vst3Picture(scale, [](IEditController&) {});
    }

    // Input as a real mouse gives it, at a point of the design (the window at its design size).
    void moveTo(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, static_cast<Window>(ui->widget()), DefaultRootWindow(display), x, y,
                              &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XSync(display, False);
        ui->idleFor(60);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XSync(display, False);
        ui->idleFor(60);
    }
    void click(const motion::ui::RectF& r) {
        moveTo(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
        button(true);
        button(false);
    }
    bool hasXTest() {
        int event = 0, error = 0, major = 0, minor = 0;
        return XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    // The atoms the UI wrote to the control port.
    std::vector<const LV2_Atom*> messagesSent() const {
        std::vector<const LV2_Atom*> atoms;
        for (const UiInstance::Write& w : ui->writes)
            if (w.port == lv2::controlInPort && w.format == world->uris.atomEventTransfer &&
                w.bytes.size() >= sizeof(LV2_Atom))
                atoms.push_back(w.atom());
        return atoms;
    }
    std::vector<std::u16string> titlesSent() const {
        std::vector<std::u16string> titles;
        for (const LV2_Atom* atom : messagesSent()) {
            lv2::Title title;
            if (lv2::readTitle(world->uris, atom, static_cast<std::uint32_t>(sizeof(LV2_Atom) + atom->size),
                               title))
                titles.emplace_back(title.view());
        }
        return titles;
    }
    std::vector<std::uint8_t> titleAtom(std::u16string_view text) {
        std::vector<std::uint8_t> buffer(1024);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, world->urids.mapFeature());
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        EXPECT_TRUE(lv2::forgeTitle(forge, world->uris, lv2::titleOf(text)));
        return buffer;
    }

    static inline std::unique_ptr<Lv2World> world;
    static inline std::unique_ptr<UiLibrary> library;
    static inline testhost::LoadedModule* module = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<UiInstance> ui;
    std::uint64_t frozen = 0;  // the tick of a frozen clock, 0 for the real one
};

TEST_F(Lv2UiTest, LilvFindsOneX11UiForBothPluginsInItsOwnBinary) {
    EXPECT_EQ(library->uiUri, lv2::uiUri);
    EXPECT_TRUE(library->x11);
    EXPECT_NE(library->binaryPath.find("VANTORIX.lv2/VANTORIX_ui.so"), std::string::npos)
        << library->binaryPath;
    LilvUIs* uis = lilv_plugin_get_uis(world->plugin(false));
    ASSERT_NE(uis, nullptr);
    EXPECT_EQ(lilv_uis_size(uis), 1u);
    EXPECT_NE(lilv_uis_get_by_uri(uis, world->node(lv2::uiUri)), nullptr)
        << "the mono plug-in names the same UI";
    lilv_uis_free(uis);
}

// A host that cannot embed the UI, or names a plug-in it does not belong to, gets no UI and no window.
TEST_F(Lv2UiTest, RefusesAHostWithoutParentOrUridMapAndForeignPlugins) {
    UiFeatures noParent, noMap;
    noParent.parent = false;
    noMap.urids = false;
    for (const UiFeatures& features : {noParent, noMap}) {
        UiInstance refused(*world, *library, parent, features);
        EXPECT_FALSE(refused.ok());
    }
    UiInstance foreign(*world, *library, parent, {}, "urn:another:plugin");
    EXPECT_FALSE(foreign.ok());
    UiInstance mono(*world, *library, parent, {}, lv2::monoUri);
    EXPECT_TRUE(mono.ok()) << "the mono plug-in's UI";
    mono.close();
    XSync(display, False);
    EXPECT_TRUE(children().empty());
}

TEST_F(Lv2UiTest, OpensInTheParentTellsItsSizeAndAsksTheInstanceForTitleAndMeter) {
    ASSERT_TRUE(open());
    EXPECT_EQ(children(), std::vector<Window>{static_cast<Window>(ui->widget())});
    XWindowAttributes a{};
    XGetWindowAttributes(display, static_cast<Window>(ui->widget()), &a);
    EXPECT_EQ(a.width, 648);
    EXPECT_EQ(a.height, 444);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(ui->resizes, (std::vector<UiInstance::Size>{{648, 444}}));
    const std::vector<const LV2_Atom*> sent = messagesSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(
        lv2::isRequest(world->uris, sent[0], static_cast<std::uint32_t>(sizeof(LV2_Atom) + sent[0]->size)));
    EXPECT_EQ(ui->idle(), 0);
}

// The same editor: at the design size and at twice it (the host's scale factor), the UI's window
// shows the VST 3 editor's picture pixel for pixel.
class Lv2UiPictureTest : public Lv2UiTest, public ::testing::WithParamInterface<float> {};

TEST_P(Lv2UiPictureTest, PaintsTheSameFrameAsTheVst3Editor) {
    const float scale = GetParam();
    freezeClocks();
    const Picture reference = vst3Picture(scale);
    UiFeatures features;
    features.scale = scale;
    ASSERT_TRUE(open(features));
    const Picture shown = uiPicture();
    const std::string name = scale == 2.0f ? "2x" : "648";
    keep(reference, "vst3-" + name);
    keep(shown, "lv2-" + name);
    EXPECT_EQ(shown.width, scale == 2.0f ? 1296 : 648);
    EXPECT_EQ(difference(shown, reference), "");
}

INSTANTIATE_TEST_SUITE_P(Scales, Lv2UiPictureTest, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                             return std::string(p.param == 2.0f ? "TwiceTheDesign" : "TheDesign");
                         });

// A host's change of a control port (automation, its generic controls) shows at once, as the VST 3
// editor shows the same value set by its host, and is not written back.
TEST_F(Lv2UiTest, AHostPortChangeRepaintsAsTheVst3EditorShowsIt) {
    const float port = lv2::portValue(drive, 0.8);
    const double normalized = lv2::portNormalized(drive, port);
    freezeClocks();
    const Picture reference =
        vst3Picture(0.0f, [&](IEditController& c) { c.setParamNormalized(paramId(drive), normalized); });
    ASSERT_TRUE(open());
    const Picture before = uiPicture();
    ui->writes.clear();
    ui->portEvent(static_cast<std::uint32_t>(lv2::controlPortOf(drive)), port);
    const Picture after = uiPicture();
    keep(after, "lv2-drive-from-host");
    keep(reference, "vst3-drive-from-host");
    EXPECT_NE(after, before) << "the new value shows";
    EXPECT_EQ(difference(after, reference), "");
    EXPECT_TRUE(ui->writes.empty()) << "a host's value is not written back";
}

// Port events a host should not send change nothing and harm nothing.
TEST_F(Lv2UiTest, MalformedPortEventsChangeNothing) {
    ASSERT_TRUE(open());
    const Picture before = uiPicture();
    const float nan = std::nanf("");
    const std::uint32_t drivePort = static_cast<std::uint32_t>(lv2::controlPortOf(drive));
    ui->portEvent(drivePort, nan);
    const double wide = 1.0;
    ui->portEvent(drivePort, 0, &wide, sizeof wide);      // not a float
    ui->portEvent(drivePort, 12345, &nan, sizeof nan);    // an unknown format
    ui->portEvent(lv2::latencyPort + 100, 0.5f);          // no such port
    ui->portEvent(drivePort, 0, nullptr, sizeof(float));  // no buffer
    std::vector<std::uint8_t> title = titleAtom(u"Cut short");
    const auto* atom = reinterpret_cast<const LV2_Atom*>(title.data());
    ui->portEvent(lv2::notifyPort, world->uris.atomEventTransfer, atom,
                  static_cast<std::uint32_t>(sizeof(LV2_Atom) + atom->size - 8));
    ui->portEvent(lv2::notifyPort, world->uris.atomEventTransfer, atom, 4);  // not even a header
    EXPECT_EQ(difference(uiPicture(), before), "");
}

// A drag on Drive is port writes of plain values inside the host's touch of the port, ending at
// the value the VST 3 editor sends for the same drag.
TEST_F(Lv2UiTest, ADragOnDriveIsPortWritesInsideTouch) {
    if (!hasXTest()) GTEST_SKIP() << "no XTEST extension";
    ASSERT_TRUE(open());
    ui->writes.clear();
    const std::string port = std::to_string(lv2::controlPortOf(drive));
    moveTo(100, 350);
    button(true);
    moveTo(100, 330);
    moveTo(100, 310);  // 40 units up from 0.22
    button(false);
    ASSERT_GE(ui->log.size(), 3u);
    EXPECT_EQ(ui->log.front(), "touch " + port + " on");
    EXPECT_EQ(ui->log.back(), "touch " + port + " off");
    for (std::size_t i = 1; i + 1 < ui->log.size(); ++i) EXPECT_EQ(ui->log[i], "write " + port);
    const std::vector<float> values =
        ui->valuesWritten(static_cast<std::uint32_t>(lv2::controlPortOf(drive)));
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), lv2::portValue(drive, 0.42));
}

// Without the host's touch feature the drag is port writes alone.
TEST_F(Lv2UiTest, WithoutTouchADragIsPortWritesAlone) {
    if (!hasXTest()) GTEST_SKIP() << "no XTEST extension";
    UiFeatures features;
    features.touch = false;
    ASSERT_TRUE(open(features));
    moveTo(100, 350);
    button(true);
    moveTo(100, 310);
    button(false);
    EXPECT_TRUE(ui->touches.empty());
    const std::vector<float> values =
        ui->valuesWritten(static_cast<std::uint32_t>(lv2::controlPortOf(drive)));
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), lv2::portValue(drive, 0.42));
}

// A host that echoes what the UI wrote, late and in order, makes no outside change of it: the edit
// can still be undone from the browser, which writes the old value back.
TEST_F(Lv2UiTest, EchoesOfWrittenValuesLeaveTheEditUndoable) {
    if (!hasXTest()) GTEST_SKIP() << "no XTEST extension";
    ASSERT_TRUE(open());
    const auto drivePort = static_cast<std::uint32_t>(lv2::controlPortOf(drive));
    moveTo(100, 350);
    button(true);
    moveTo(100, 330);
    moveTo(100, 310);
    button(false);
    const std::vector<float> written = ui->valuesWritten(drivePort);
    ASSERT_GE(written.size(), 2u);
    for (const float v : written) ui->portEvent(drivePort, v);
    ui->writes.clear();
    click(bounds(presetsButton));
    click(presetRowRect(static_cast<int>(factoryPresets.size()), static_cast<int>(factoryPresets.size())));
    const std::vector<float> undone = ui->valuesWritten(drivePort);
    ASSERT_FALSE(undone.empty()) << "Undo edit wrote nothing: an echo counted as a change";
    EXPECT_EQ(undone.back(), lv2::portValue(drive, defaults[drive]));
}

// A factory preset chosen in the browser: every value it changes but Bypass and Oversampling
// written inside touch, and its name sent to the instance as the title.
TEST_F(Lv2UiTest, AFactoryPresetIsPortWritesAndItsTitleSentToTheInstance) {
    if (!hasXTest()) GTEST_SKIP() << "no XTEST extension";
    ASSERT_TRUE(open());
    ui->writes.clear();
    const int row = 3;
    const FactoryPreset& preset = factoryPresets[row];
    click(bounds(presetsButton));
    click(presetRowRect(row, static_cast<int>(factoryPresets.size())));
    for (std::size_t k = 0; k < lv2::controlPortCount; ++k) {
        const Param param = lv2::controlPorts[k].param;
        const std::vector<float> values = ui->valuesWritten(static_cast<std::uint32_t>(k));
        const bool changes =
            param != bypass && param != oversampling && normal(preset.values[param]) != defaults[param];
        if (!changes) {
            EXPECT_TRUE(values.empty()) << "port " << k;
            continue;
        }
        ASSERT_EQ(values.size(), 1u) << "port " << k;
        EXPECT_EQ(values[0], lv2::portValue(param, normal(preset.values[param]))) << "port " << k;
        EXPECT_EQ(ui->touchesOf(static_cast<std::uint32_t>(k), true), 1) << "port " << k;
        EXPECT_EQ(ui->touchesOf(static_cast<std::uint32_t>(k), false), 1) << "port " << k;
    }
    EXPECT_EQ(titlesSent(), std::vector<std::u16string>{std::u16string(preset.name)});
}

// The title of a restored state comes from the instance: shown, and not sent back.
TEST_F(Lv2UiTest, ATitleFromTheInstanceIsShownAndNotSentBack) {
    ASSERT_TRUE(open());
    const Picture before = uiPicture();
    ui->writes.clear();
    const std::vector<std::uint8_t> title = titleAtom(u"Restored Glow");
    ui->notify(reinterpret_cast<const LV2_Atom*>(title.data()));
    EXPECT_NE(difference(uiPicture(), before), "") << "the title shows";
    EXPECT_TRUE(titlesSent().empty());
}

// Meter data from the instance's Meter messages, as a running instance sends them, shows in the
// display; a message with the same serial again changes nothing more.
TEST_F(Lv2UiTest, MeterMessagesFromARunningInstanceShow) {
    Lv2Instance instance(*world, true);
    ASSERT_TRUE(instance.ok());
    instance.activate();
    instance.setNormalized(drive, 0.9);
    const Frames input = noise(48000 / 4, 0.5);
    instance.render(input, {512});
    ASSERT_FALSE(instance.meters().empty());
    const lv2::MeterMessage& last = instance.meters().back();
    ASSERT_GT(last.levels[0], 0.0f);

    ASSERT_TRUE(open());
    const Picture before = uiPicture();
    std::vector<std::uint8_t> buffer(4096);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, world->urids.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
    ASSERT_TRUE(lv2::forgeMeter(forge, world->uris, last));
    ui->notify(reinterpret_cast<const LV2_Atom*>(buffer.data()));
    const Picture after = uiPicture();
    EXPECT_NE(difference(after, before), "") << "the levels and the trace show";
}

// Sizes both ways: the host's size fitted to the design's aspect and told back when it differs;
// a new scale factor asked of the host and taken.
TEST_F(Lv2UiTest, ResizesToTheHostsSizeAndTellsTheHostItsOwn) {
    ASSERT_TRUE(open());
    const Window window = static_cast<Window>(ui->widget());
    const auto sizeOf = [&] {
        XSync(display, False);
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return UiInstance::Size{a.width, a.height};
    };
    ui->resizes.clear();
    EXPECT_EQ(ui->resize(1296, 888), 0);
    EXPECT_EQ(sizeOf(), (UiInstance::Size{1296, 888}));
    EXPECT_TRUE(ui->resizes.empty()) << "a size on the aspect is taken as it is";
    EXPECT_EQ(ui->resize(1000, 1000), 0);
    EXPECT_EQ(sizeOf(), (UiInstance::Size{1000, 685}));
    EXPECT_EQ(ui->resizes, (std::vector<UiInstance::Size>{{1000, 685}}));
    ui->resizes.clear();
    EXPECT_EQ(ui->resize(648, 444), 0);
    EXPECT_EQ(ui->setScale(1.5f), static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS));
    EXPECT_EQ(ui->resizes, (std::vector<UiInstance::Size>{{972, 666}}));
    EXPECT_EQ(sizeOf(), (UiInstance::Size{972, 666}));
    EXPECT_NE(ui->setScale(9.0f), static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS));
    const Picture shown = uiPicture();
    EXPECT_EQ(shown.width, 972);
}

// The resize grip asks the host for the dragged size through ui:resize, and the window takes what
// the host accepted; without the host's resize feature there is no grip to drag.
TEST_F(Lv2UiTest, TheResizeGripAsksTheHostAndTakesTheSize) {
    if (!hasXTest()) GTEST_SKIP() << "no XTEST extension";
    ASSERT_TRUE(open());
    ui->resizes.clear();
    moveTo(640, 430);
    button(true);
    moveTo(700, 470);
    moveTo(740, 500);
    button(false);
    ASSERT_FALSE(ui->resizes.empty());
    const UiInstance::Size last = ui->resizes.back();
    EXPECT_GT(last.width, 648);
    EXPECT_EQ(last.height, (last.width * 444 + 324) / 648);
    XSync(display, False);
    XWindowAttributes a{};
    XGetWindowAttributes(display, static_cast<Window>(ui->widget()), &a);
    EXPECT_EQ((UiInstance::Size{a.width, a.height}), last);
    ui.reset();

    UiFeatures features;
    features.resize = false;
    ASSERT_TRUE(open(features));
    moveTo(640, 430);
    button(true);
    moveTo(740, 500);
    button(false);
    XSync(display, False);
    XGetWindowAttributes(display, static_cast<Window>(ui->widget()), &a);
    EXPECT_EQ(a.width, 648);
}

// Without the host's scale factor the UI takes the desktop's (Xft.dpi, from the root window's
// resources, which the test sets on its own server and puts back); the host's factor wins over it.
// The desktop's resources (the root window's RESOURCE_MANAGER), set by a test on its own server and
// put back as they were when it ends.
class DesktopResources {
public:
    explicit DesktopResources(Display* d) : display(d), root(DefaultRootWindow(d)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type,
                               &format, &count, &after, &data) == Success &&
            type == XA_STRING && format == 8 && data)
            saved = std::string(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
    }
    ~DesktopResources() {
        if (saved)
            set(*saved);
        else
            XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
        XSync(display, False);
    }
    DesktopResources(const DesktopResources&) = delete;
    DesktopResources& operator=(const DesktopResources&) = delete;

    void set(const std::string& text) {
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(display, False);
    }

private:
    Display* display;
    Window root;
    std::optional<std::string> saved;
};

// Without the host's scale factor the UI takes the desktop's (Xft.dpi); the host's factor wins.
TEST_F(Lv2UiTest, WithoutAHostScaleTheDesktopsXftDpiSetsIt) {
    const auto sizeShown = [&] {
        XSync(display, False);
        XWindowAttributes a{};
        XGetWindowAttributes(display, static_cast<Window>(ui->widget()), &a);
        return UiInstance::Size{a.width, a.height};
    };
    DesktopResources resources(display);
    resources.set("Xft.dpi:\t192\n");
    ASSERT_TRUE(open());
    EXPECT_EQ(sizeShown(), (UiInstance::Size{1296, 888}));
    EXPECT_EQ(ui->resizes.back(), (UiInstance::Size{1296, 888})) << "the host is told";
    ui.reset();
    UiFeatures features;
    features.scale = 1.5f;
    ASSERT_TRUE(open(features));
    EXPECT_EQ(sizeShown(), (UiInstance::Size{972, 666}));
}

}  // namespace
}  // namespace saturate::test
