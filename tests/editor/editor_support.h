// Shared pieces of the editor tests: a real controller whose meter data arrives through its own
// meter messages from a stand-in peer, a Scene over values the test chooses, and readers of what a
// recording graphics was asked to draw.
#pragma once

#include "draw/recording.h"
#include "editor/cells.h"
#include "editor/editor_state.h"
#include "editor/input.h"
#include "editor/painter.h"
#include "meter/scope_block.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "tests/params/param_print.h"
#include "vst3/controller/controller.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace saturate {
// Controls in test messages: a parameter's by its parameter, the editor's own by their number.
inline std::ostream& operator<<(std::ostream& out, Control c) {
    if (const auto p = paramOf(c)) return out << "control of " << *p;
    return out << "control " << static_cast<int>(c);
}
}  // namespace saturate

namespace saturate::test {

using motion::ui::RecordingGraphics;
namespace recorded = motion::ui::recorded;

// A controller made directly (the editor reads it as a C++ object), released at the end.
struct OwnedController {
    vst::IPtr<Controller> controller = vst::IPtr<Controller>::adopt(new Controller);
    Controller& operator*() const { return *controller; }
    Controller* operator->() const { return controller.get(); }
};

// Sets parameters the way a host does.
void setValues(Controller& controller, std::initializer_list<std::pair<Param, double>> values);

// Feeds meter responses to a controller through its request/response exchange with a stand-in peer.
class MeterFeed {
public:
    explicit MeterFeed(Controller& controller);
    ~MeterFeed();
    MeterFeed(const MeterFeed&) = delete;
    MeterFeed& operator=(const MeterFeed&) = delete;

    // Polls and answers with a new serial; returns the arrival tick the controller stamped.
    std::uint64_t deliver(std::array<double, 4> levels, const ScopeBlock& scope = {}, std::int64_t route = 0);

private:
    Controller& controller;
    vst::IPtr<testhost::HostApplication> host;
    vst::IPtr<testhost::MessageSink> peer;
    std::int64_t serial = 0;
};

// A scope snapshot of points given as (dry min, dry max, output min, output max) amplitudes.
ScopeBlock scopeOf(const std::vector<std::array<float, 4>>& points);

// A recording that can be returned from a helper (a graphics itself cannot be copied or moved).
struct Recording {
    std::unique_ptr<RecordingGraphics> graphics = std::make_unique<RecordingGraphics>();
    operator const RecordingGraphics&() const { return *graphics; }
    const RecordingGraphics* operator->() const { return graphics.get(); }
};

// The parts of a Scene, owned, for calling one painting routine directly.
struct SceneParts {
    Recording recording;
    motion::ui::TypeFaces faces;
    EditorState state;
    ParamSet values = defaults;
    MeterData meter;
    std::u16string title = u"Presets";
    bool canUndo = false, canRedo = false;

    Scene scene(std::uint64_t now, double phase = 0.0) {
        return {*recording.graphics, faces, state, values, meter, title, now, phase, canUndo, canRedo};
    }
};

// One frame painted into a recording for a state and a controller, after the transient detector
// ran for it as the window runs it.
Recording paint(EditorState& state, const Controller& controller, std::uint64_t now,
                const FramePictures& pictures = {});

// Readers of a recording.
std::vector<std::u16string> texts(const RecordingGraphics& g);
std::optional<recorded::DrawString> findText(const RecordingGraphics& g, std::u16string_view text);
// Position of the first string call with this text among all calls, or -1.
int callIndex(const RecordingGraphics& g, std::u16string_view text);

// Strokes whose path is exactly one arc.
struct ArcStroke {
    motion::ui::RectF box;
    float start;
    float sweep;
    motion::ui::Pen pen;
};
std::vector<ArcStroke> arcs(const RecordingGraphics& g);

// Strokes whose path is one straight line (two points).
struct LineStroke {
    motion::ui::PointF a, b;
    motion::ui::Pen pen;
};
std::vector<LineStroke> lines(const RecordingGraphics& g);

// Every straight piece of every stroke whose path is one line or polyline, with its pen.
std::vector<LineStroke> segments(const RecordingGraphics& g);

// Strokes whose path is one polyline of more than two points.
std::vector<std::vector<motion::ui::PointF>> polylines(const RecordingGraphics& g);

// Fills of one rectangle with a solid colour.
struct RectangleFill {
    motion::ui::RectF rect;
    motion::ui::Argb colour;
};
std::vector<RectangleFill> rectangleFills(const RecordingGraphics& g);

// Strokes of one ellipse.
std::vector<motion::ui::RectF> ellipseStrokes(const RecordingGraphics& g);

// Fills and strokes of one rounded rectangle (one closed figure of four quarter arcs).
struct RoundedShape {
    motion::ui::RectF rect;
    float radius;
    std::optional<motion::ui::Argb> fill;  // the solid fill colour, or none for a stroke
    std::optional<motion::ui::Pen> pen;    // the stroke's pen, or none for a fill
};
std::vector<RoundedShape> roundedShapes(const RecordingGraphics& g);

// An input host that answers nothing: a window that is open at the tick its clock says (1000
// unless a test moves it) and offers no menu, resize or dialog.
class QuietHost final : public InputHost {
public:
    std::uint64_t now() const override { return clock; }
    bool windowOpen() const override { return true; }
    void invalidate() override {}
    void releasePointer() override {}
    void focusWindow() override {}
    bool beginResize(int, int) override { return false; }
    bool hostMenu(Param, int, int) override { return false; }
    void userPreset(bool) override {}
    std::uint64_t clock = 1000;
};

// A user preset library in a new temporary folder named by LOCALAPPDATA, which every platform asks
// first; the variable is restored and the folder removed at the end.
class TemporaryUserLibrary {
public:
    TemporaryUserLibrary();
    ~TemporaryUserLibrary();
    TemporaryUserLibrary(const TemporaryUserLibrary&) = delete;
    TemporaryUserLibrary& operator=(const TemporaryUserLibrary&) = delete;

    std::filesystem::path root;     // the temporary data folder
    std::filesystem::path library;  // the user preset library inside it, created

private:
    std::optional<std::string> saved;
};

}  // namespace saturate::test
