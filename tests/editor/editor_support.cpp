/*
 * Drives a real controller through its host-side calls and turns recorded drawing calls into plain
 * values that tests can compare. A test sets parameters, delivers meter responses, paints one
 * frame into a recording and then runs the readers over it. The readers walk the recorded calls in
 * order and pass over whatever lacks the wanted form, so their results keep the paint order and an
 * empty result means nothing matched. Expectations inside the helpers are non-fatal: a failed one
 * is reported and the helper carries on.
 */
#include "tests/editor/editor_support.h"

#include "editor/display.h"
#include "meter/meter_word.h"
#include "vst3/module/meter_messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "presets/user_preset_library.h"

#ifndef _WIN32
// Fontconfig loses a few hundred bytes while parsing its configuration files, once per process,
// when the frames look for an installed UI face; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace saturate::test {

using namespace motion::ui;

void setValues(Controller& controller, std::initializer_list<std::pair<Param, double>> values) {
    // Applied in list order, so a parameter named twice ends at its last value.
    for (const auto& [param, value] : values)
        EXPECT_EQ(controller.setParamNormalized(paramId(param), value), vst::kResultOk) << slot(param);
}

MeterFeed::MeterFeed(Controller& c)
    : controller(c), host(testhost::HostApplication::create()), peer(testhost::MessageSink::create()) {
    // Initialization comes before the peer is connected; the destructor undoes the two in reverse.
    EXPECT_EQ(controller.initialize(host.get()), vst::kResultOk);
    EXPECT_EQ(controller.connect(peer.get()), vst::kResultOk);
}

MeterFeed::~MeterFeed() {
    // The body runs before the members are released, so host and peer are still alive for both
    // calls. The controller is held by reference and must outlive the feed.
    controller.disconnect(peer.get());
    controller.terminate();
}

std::uint64_t MeterFeed::deliver(std::array<double, 4> levels, const ScopeBlock& scope, std::int64_t route) {
    // The poll must come first: the ticket below is read from the controller after it, so the
    // response answers this poll and not an earlier one.
    controller.pollMeter();
    auto message = testhost::Message::create();
    message->setMessageID(voiceMeterResponse);
    testhost::AttributeList& a = message->attributeList();
    a.setInt("ticket", controller.meterTickets().ticketCounter);
    // Incremented before use, so the first response carries serial 1 and each later one is
    // distinct.
    a.setInt("serial", ++serial);
    for (std::size_t k = 0; k < 4; ++k) a.setFloat(meterKeys[k], levels[k]);
    // Kept in a local so that the pointer and the size passed on come from the same object.
    const auto bytes = scope.bytes();
    a.setBinary("scope", bytes.data(), static_cast<vst::uint32>(bytes.size()));
    a.setInt("route", route);
    EXPECT_EQ(controller.notify(message.get()), vst::kResultOk);
    // Checks the stored data as well as the result code, so a response that was acknowledged but
    // not stored fails here and not in a later assertion.
    EXPECT_EQ(controller.meter().meterSerial, serial);
    return controller.meter().meterArrival;
}

ScopeBlock scopeOf(const std::vector<std::array<float, 4>>& points) {
    ScopeBlock block;
    block.bucketMicros = 2000;
    for (const auto& p : points) {
        // Points past the capacity are dropped and the earliest ones kept, so the write below
        // stays inside the array.
        if (block.count == scopePoints) break;
        block.points[block.count++] = packTracePoint(p[0], p[1], p[2], p[3]);
    }
    return block;
}

Recording paint(EditorState& state, const Controller& controller, std::uint64_t now,
                const FramePictures& pictures) {
    Recording g;
    runTransientDetector(state, controller.meter(), now);  // as the window does before it paints
    // Paints at the same tick as the detector, from the state the detector left behind.
    paintFrame(*g.graphics, state, controller, pictures, now);
    return g;
}

std::vector<std::u16string> texts(const RecordingGraphics& g) {
    std::vector<std::u16string> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::DrawString>(&r.call)) found.push_back(s->text);
    return found;
}

std::optional<recorded::DrawString> findText(const RecordingGraphics& g, std::u16string_view text) {
    // The first exact match wins. It is returned as a copy, so it stays usable after the recording
    // is gone.
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::DrawString>(&r.call); s && s->text == text) return *s;
    return std::nullopt;
}

int callIndex(const RecordingGraphics& g, std::u16string_view text) {
    const auto& calls = g.calls();
    // The index counts calls of every kind, so two results tell which was painted first. With a
    // fill, "A", a stroke and "B", the texts give 1 and 3.
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (const auto* s = std::get_if<recorded::DrawString>(&calls[i].call); s && s->text == text)
            return static_cast<int>(i);
    return -1;
}

namespace {

// The one operation of a stroke's or fill's path, when it has exactly one.
template <class Op>
const Op* onlyOp(const Path& path) {
    // The size test also keeps front() off an empty path. The result points into the path and
    // lives only as long as the recording does.
    return path.ops().size() == 1 ? std::get_if<Op>(&path.ops().front()) : nullptr;
}

}  // namespace

std::vector<ArcStroke> arcs(const RecordingGraphics& g) {
    std::vector<ArcStroke> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (const auto* arc = onlyOp<path_op::Arc>(s->path))
                found.push_back({arc->box, arc->startAngle, arc->sweepAngle, s->pen});
    return found;
}

std::vector<LineStroke> lines(const RecordingGraphics& g) {
    std::vector<LineStroke> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (const auto* l = onlyOp<path_op::Lines>(s->path); l && l->points.size() == 2)
                found.push_back({l->points[0], l->points[1], s->pen});
    return found;
}

std::vector<LineStroke> segments(const RecordingGraphics& g) {
    std::vector<LineStroke> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (const auto* l = onlyOp<path_op::Lines>(s->path))
                for (std::size_t k = 1; k < l->points.size(); ++k)
                    found.push_back({l->points[k - 1], l->points[k], s->pen});
    return found;
}

std::vector<std::vector<PointF>> polylines(const RecordingGraphics& g) {
    std::vector<std::vector<PointF>> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (const auto* l = onlyOp<path_op::Lines>(s->path); l && l->points.size() > 2)
                found.push_back(l->points);
    return found;
}

std::vector<RectangleFill> rectangleFills(const RecordingGraphics& g) {
    std::vector<RectangleFill> found;
    for (const Record& r : g.calls())
        if (const auto* f = std::get_if<recorded::Fill>(&r.call))
            if (const auto* rect = onlyOp<path_op::Rectangle>(f->path))
                if (const auto* brush = std::get_if<SolidBrush>(&f->brush))
                    found.push_back({rect->rect, brush->colour});
    return found;
}

std::vector<RectF> ellipseStrokes(const RecordingGraphics& g) {
    std::vector<RectF> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (const auto* e = onlyOp<path_op::Ellipse>(s->path)) found.push_back(e->box);
    return found;
}

namespace {

// The rectangle and radius of a path that is one closed figure of four quarter arcs.
std::optional<std::pair<RectF, float>> roundedOf(const Path& path) {
    const auto& ops = path.ops();
    if (ops.size() != 6 || !std::holds_alternative<path_op::StartFigure>(ops.front()) ||
        !std::holds_alternative<path_op::CloseFigure>(ops.back()))
        return std::nullopt;
    // Operation 0 starts the figure, so 1 and 3 are the first and third arcs, taken as the top
    // left and bottom right corners.
    const auto* first = std::get_if<path_op::Arc>(&ops[1]);
    const auto* third = std::get_if<path_op::Arc>(&ops[3]);
    if (first == nullptr || third == nullptr) return std::nullopt;
    // The outer rectangle spans from the first arc's box to the far edge of the third's. Boxes
    // (10, 20, 10, 10) and (100, 50, 10, 10) give width 100 + 10 - 10 = 100, height 50 + 10 - 20 =
    // 40 and radius 10 / 2 = 5.
    return std::pair{RectF{first->box.x, first->box.y, third->box.x + third->box.width - first->box.x,
                           third->box.y + third->box.height - first->box.y},
                     first->box.width / 2};
}

}  // namespace

std::vector<RoundedShape> roundedShapes(const RecordingGraphics& g) {
    std::vector<RoundedShape> found;
    for (const Record& r : g.calls()) {
        // A shape that is filled and then outlined gives two entries, one with a colour and one
        // with a pen.
        if (const auto* f = std::get_if<recorded::Fill>(&r.call)) {
            const auto* brush = std::get_if<SolidBrush>(&f->brush);
            if (const auto shape = roundedOf(f->path); shape && brush)
                found.push_back({shape->first, shape->second, brush->colour, std::nullopt});
        } else if (const auto* s = std::get_if<recorded::Stroke>(&r.call)) {
            if (const auto shape = roundedOf(s->path))
                found.push_back({shape->first, shape->second, std::nullopt, s->pen});
        }
    }
    return found;
}

namespace {

void setEnvironment(const char* name, const std::optional<std::string>& value) {
#if defined(_WIN32)
    // On Windows an empty value removes the variable, so an absent value needs no separate call.
    // Elsewhere an empty value would still count as set, hence unsetenv below.
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}

}  // namespace

TemporaryUserLibrary::TemporaryUserLibrary() {
    std::random_device entropy;
    root = std::filesystem::temp_directory_path() /
           ("vantorix-library-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    // The old value is copied before the variable is overwritten. If it was unset, saved stays
    // empty and the destructor removes the variable again.
    if (const char* old = std::getenv("LOCALAPPDATA")) saved = old;
    setEnvironment("LOCALAPPDATA", root.string());
    // Asked only after the variable points at the new root, because the directory is derived from
    // it. The variable belongs to the whole process, so overlapping instances must end in reverse
    // order.
    library = userPresetDirectory();
    std::filesystem::create_directories(library);
}

TemporaryUserLibrary::~TemporaryUserLibrary() {
    setEnvironment("LOCALAPPDATA", saved);
    std::error_code ignored;
    // The error_code overload keeps a failed removal, such as a file still open, from throwing out
    // of the destructor.
    std::filesystem::remove_all(root, ignored);
}

}  // namespace saturate::test
