#include "tests/host/component_handler.h"

#include <algorithm>

namespace saturate::testhost {

using namespace vst;

namespace {

bool matches(ParamID wanted, ParamID id) noexcept {
    return wanted == ComponentHandler::anyParam || wanted == id;
}

}  // namespace

IPtr<ComponentHandler> ComponentHandler::create(bool offerGroups) {
    return IPtr<ComponentHandler>::adopt(new ComponentHandler(offerGroups));
}

tresult ComponentHandler::queryInterface(const char* queried, void** obj) {
    auto* main = static_cast<IComponentHandler*>(this);
    if (!groups) return answerQuery(queried, obj, {{FUnknown::iid, main}, {IComponentHandler::iid, main}});
    return answerQuery(queried, obj,
                       {{FUnknown::iid, main},
                        {IComponentHandler::iid, main},
                        {IComponentHandler2::iid, static_cast<IComponentHandler2*>(this)}});
}

void ComponentHandler::refuse(Call kind, ParamID id) { refusals.insert({kind, id}); }

void ComponentHandler::inside(Call kind, ParamID id, std::function<void()> action) {
    actions.push_back({{kind, id}, std::move(action)});
}

int ComponentHandler::count(Call kind) const noexcept {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const Record& r) { return r.kind == kind; }));
}

bool ComponentHandler::refused(Call kind, ParamID id) const {
    const bool group = kind == Call::startGroup || kind == Call::finishGroup;
    return std::any_of(refusals.begin(), refusals.end(),
                       [&](const auto& r) { return r.first == kind && (group || matches(r.second, id)); });
}

tresult ComponentHandler::answer(Call kind, ParamID id, double value) {
    log.push_back({kind, id, value});
    const auto due = std::find_if(actions.begin(), actions.end(), [&](const auto& a) {
        return a.first.first == kind && matches(a.first.second, id);
    });
    if (due != actions.end()) {
        const std::function<void()> action = std::move(due->second);
        actions.erase(due);  // once; the action may schedule further ones
        action();
    }
    const bool refuse = refused(kind, id);
    if (kind == Call::perform && !refuse && echoTarget) echoTarget->setParamNormalized(id, value);
    return refuse ? kResultFalse : kResultOk;
}

tresult ComponentHandler::beginEdit(ParamID id) { return answer(Call::begin, id, 0.0); }

tresult ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    return answer(Call::perform, id, valueNormalized);
}

tresult ComponentHandler::endEdit(ParamID id) { return answer(Call::end, id, 0.0); }

tresult ComponentHandler::restartComponent(int32 flags) { return answer(Call::restart, 0, flags); }

tresult ComponentHandler::setDirty(TBool state) { return answer(Call::dirty, 0, state); }

tresult ComponentHandler::requestOpenEditor(FIDString) { return answer(Call::openEditor, 0, 0.0); }

tresult ComponentHandler::startGroupEdit() { return answer(Call::startGroup, 0, 0.0); }

tresult ComponentHandler::finishGroupEdit() { return answer(Call::finishGroup, 0, 0.0); }

}  // namespace saturate::testhost
