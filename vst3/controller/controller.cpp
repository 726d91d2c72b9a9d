/*
 * Answers the host's calls on the plug-in's edit controller: parameter descriptions, texts and
 * values, saved state, the connection to its peer and the editor view. The parameter values live
 * in `session`, which the host's calls and the state functions read and change. Edits travel the
 * other way through `edits`, which passes them to the host's component handler and is given to the
 * session only while there is one. The program parameter stands apart from the others: it has its
 * own id and value and is handled first in each function that takes an id.
 */
#include "vst3/controller/controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "params/host_text.h"
#include "vst3/controller/program_list.h"
#include "vst3/module/state_stream.h"
#include "vst3/view/plug_view.h"

namespace saturate {

using namespace vst;

tresult Controller::queryInterface(const char* queried, void** obj) {
    // Several bases derive from FUnknown, so one of them is chosen to answer for it. The same
    // address must come back each time, as hosts compare FUnknown pointers to tell objects apart.
    auto* main = static_cast<IEditController*>(this);
    return answerQuery(queried, obj,
                       {{IConnectionPoint::iid, static_cast<IConnectionPoint*>(this)},
                        {IUnitInfo::iid, static_cast<IUnitInfo*>(this)},
                        {IEditController::iid, main},
                        {IPluginBase::iid, main},
                        {FUnknown::iid, main}});
}

tresult Controller::initialize(FUnknown* context) {
    hostApplication = query<IHostApplication>(context);
    return kResultOk;
}

tresult Controller::terminate() {
    // The gesture is closed while the handler is still there to hear its end. Inside a host call
    // both are left alone; the session, the peer and the host application are let go either way.
    if (!session.inHostCall() && edits.handler) {
        session.closeGesture();
        edits.handler.reset();
        session.setHost(nullptr);
    }
    session.forget();
    peer.reset();
    hostApplication.reset();
    return kResultOk;
}

tresult Controller::setComponentHandler(IComponentHandler* handler) {
    if (session.inHostCall()) return kResultFalse;
    // The same handler again changes nothing, so an open gesture goes on.
    if (handler == edits.handler.get()) return kResultOk;
    session.closeGesture();  // its endEdit still goes to the old handler
    edits.handler = IPtr<IComponentHandler>(handler);
    // Without a handler the session has no host to report edits to.
    session.setHost(handler ? &edits : nullptr);
    return kResultOk;
}

// The new view carries one reference, which belongs to the caller. Any other name, or a lack of
// memory, gives null.
IPlugView* Controller::createView(FIDString name) {
    if (!name || std::strcmp(name, "editor") != 0) return nullptr;
    return new (std::nothrow) PlugView(*this);
}

tresult Controller::connect(IConnectionPoint* other) {
    // One peer at a time: a second is refused until the first is disconnected.
    if (!other || peer) return kResultFalse;
    peer = IPtr<IConnectionPoint>(other);
    return kResultOk;
}

tresult Controller::disconnect(IConnectionPoint* other) {
    if (!other || other != peer.get()) return kResultFalse;
    peer.reset();
    resetMeter();
    return kResultOk;
}

// The eighteen parameters, then the program parameter.
int32 Controller::getParameterCount() { return paramCount + 1; }

tresult Controller::getParameterInfo(int32 param, ParameterInfo* info) {
    // paramCount itself is a valid index, the program parameter's: with eighteen parameters, 0 to
    // 17 are theirs and 18 is the program.
    if (!info || param < 0 || param > paramCount) return kInvalidArgument;
    *info = ParameterInfo{};
    if (param == paramCount) {
        info->id = programParamId;
        copy(info->title, programParamTitle.data());
        copy(info->shortTitle, programParamTitle.data());
        // VST 3 counts the steps between values, one fewer than the values.
        info->stepCount = programCount - 1;
        info->unitId = kRootUnitId;
        info->flags = programParamFlags;
        return kResultOk;
    }
    info->id = paramIdBase + static_cast<ParamID>(param);
    copy(info->title, labels[param].data());
    copy(info->shortTitle, labels[param].data());
    copy(info->units, units[param].data());
    info->stepCount = stepCounts[param];
    info->defaultNormalizedValue = defaults[param];
    info->unitId = 0;
    info->flags = paramFlags[param];
    return kResultOk;
}

tresult Controller::getParamStringByValue(ParamID id, ParamValue value, TChar* string) {
    if (id == programParamId && string) {
        const int k = programOf(value);
        if (k < 0) return kInvalidArgument;
        copy(string, factoryPresets[static_cast<std::size_t>(k)].name.data());
        return kResultOk;
    }
    const std::optional<Param> param = paramOf(id);
    if (!param || !string) return kInvalidArgument;
    char16_t text[128];
    // A value that cannot be put into words gives an empty text, and the call still succeeds.
    if (hostValueText(*param, value, text, 128) < 0) text[0] = 0;
    copy(string, text);
    return kResultOk;
}

tresult Controller::getParamValueByString(ParamID id, TChar* string, ParamValue* value) {
    const std::optional<Param> param = paramOf(id);
    if ((!param && id != programParamId) || !string || !value) return kInvalidArgument;
    // Stops at 127, the most text a VST 3 string of 128 units holds, so one without its closing
    // zero is not read past its end.
    std::size_t length = 0;
    while (length < 127 && string[length]) ++length;
    const std::u16string_view text(string, length);
    if (id == programParamId) {  // a preset's name
        const int k = factoryPresetNamed(text);
        // An unknown name is a refusal, and *value keeps what it had.
        if (k < 0) return kResultFalse;
        *value = programValue(k);
        return kResultOk;
    }
    const auto parsed = parseTypedValue(*param, text);
    if (!parsed) return kResultFalse;
    *value = *parsed;
    return kResultOk;
}

// The program parameter's plain value is the program's number.
ParamValue Controller::normalizedParamToPlain(ParamID id, ParamValue value) {
    // This call cannot report an error, so a value that matches no program counts as the first.
    if (id == programParamId) return std::max(programOf(value), 0);
    const std::optional<Param> param = paramOf(id);
    return param ? hostPlain(*param, value) : 0.0;
}

ParamValue Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    // NaN is sorted out first, as it would pass through the clamp and has no whole number to round
    // to. The clamp comes before the rounding: -5 gives program 0, and 2.6 gives program 3 if
    // there are that many.
    if (id == programParamId)
        return std::isnan(plainValue) ? 0.0
                                      : programValue(static_cast<int>(std::lround(
                                            std::clamp(plainValue, 0.0, double{programCount - 1}))));
    const std::optional<Param> param = paramOf(id);
    return param ? hostNormalized(*param, plainValue) : 0.0;
}

ParamValue Controller::getParamNormalized(ParamID id) {
    if (id == programParamId) return programSetting;
    const std::optional<Param> param = paramOf(id);
    return param ? session.values()[*param] : 0.0;
}

// A value reported by the host. While we are inside our own handler call it is the host echoing
// what we sent, which is no outside change. The read-only parameters keep what the state says: the
// processor ignores host changes to them, so storing one would show the host a value that is not
// in effect.
tresult Controller::setParamNormalized(ParamID id, ParamValue value) {
    if (id == programParamId) return chooseProgram(value);
    const std::optional<Param> param = paramOf(id);
    if (!param || !std::isfinite(value)) return kInvalidArgument;
    if (!hostWritable(*param)) return kResultFalse;
    // The mark goes only when the session reports that it took the value as a change.
    if (session.hostValue(*param, value)) programSent[*param] = false;
    return kResultOk;
}

// Loads the parameters alone: unlike setState(), it reads no title and does not call
// tellProgram(). The values are read into a copy, so a failed read leaves the session as it was.
tresult Controller::setComponentState(IBStream* stream) {
    ParamSet loaded = session.values();
    const tresult result = saturate::state(stream, loaded, false);
    if (result != kResultOk) return result;
    session.restore(loaded);
    reannounce();
    return kResultOk;
}

// The parameters, then the title; setState() reads them in the same order, so the two must change
// together.
tresult Controller::getState(IBStream* stream) {
    ParamSet values = session.values();
    const tresult result = saturate::state(stream, values, true);
    if (result != kResultOk) return result;
    return writeTitle(stream, session.title());
}

tresult Controller::setState(IBStream* stream) {
    ParamSet loaded = session.values();
    const tresult result = saturate::state(stream, loaded, false);
    if (result != kResultOk) return result;
    std::u16string title;
    // Read before anything is applied, so a bad title leaves the old values in place as well.
    if (readTitle(stream, title) != kResultOk) return kResultFalse;
    // The flag covers the restore alone; the announcements after it run with the flag cleared.
    restoring = true;
    session.restore(loaded, std::move(title));
    restoring = false;
    reannounce();
    tellProgram();
    return kResultOk;
}

// Each call holds the handler: a host may drop it from inside the call.
bool Controller::HandlerEdits::beginEdit(Param param) noexcept {
    const IPtr<IComponentHandler> held = handler;
    return held && held->beginEdit(paramId(param)) == kResultOk;
}

bool Controller::HandlerEdits::performEdit(Param param, double value) noexcept {
    const IPtr<IComponentHandler> held = handler;
    return held && held->performEdit(paramId(param), value) == kResultOk;
}

bool Controller::HandlerEdits::endEdit(Param param) noexcept {
    const IPtr<IComponentHandler> held = handler;
    return held && held->endEdit(paramId(param)) == kResultOk;
}

// Groups are an optional part of the host's handler. When it lacks them or refuses to start one,
// nothing is kept, and a later endGroup() returns false without calling the host.
bool Controller::HandlerEdits::beginGroup() noexcept {
    group = query<IComponentHandler2>(handler.get());
    const IPtr<IComponentHandler2> held = group;
    if (held && held->startGroupEdit() == kResultOk) return true;
    group.reset();
    return false;
}

bool Controller::HandlerEdits::endGroup() noexcept {
    // Moved out before the call, so the group counts as ended even if the host calls back from
    // inside it. The finish goes to the object that got the start, even if the handler was
    // replaced in between.
    const IPtr<IComponentHandler2> held = std::move(group);
    return held && held->finishGroupEdit() == kResultOk;
}

}  // namespace saturate
