// The host's component handler as a test scripts it. Every call is logged in order; a test can make
// chosen calls fail, have performEdit values echoed back into the controller synchronously (as many
// hosts do), run its own code from inside a chosen call (for example to replace the controller's
// state under it) and offer or withhold the group-edit interface.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "vst/ref.h"

namespace saturate::testhost {

class ComponentHandler final : public vst::IComponentHandler,
                               public vst::IComponentHandler2,
                               public vst::Ref<ComponentHandler> {
public:
    enum class Call { begin, perform, end, restart, dirty, openEditor, startGroup, finishGroup };

    // One logged call: what was called, for which parameter (0 for calls without one) and with which
    // value (performEdit's value, restartComponent's flags, setDirty's state; 0 otherwise).
    struct Record {
        Call kind;
        vst::ParamID id;
        double value;
        friend bool operator==(const Record&, const Record&) = default;
    };

    // Matches every parameter in refuse() and inside().
    static constexpr vst::ParamID anyParam = 0xFFFFFFFFu;

    // offerGroups false: queryInterface refuses IComponentHandler2.
    static vst::IPtr<ComponentHandler> create(bool offerGroups = true);

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    // Each call is logged first, then the scripted action (if any) runs, then the echo (performEdit
    // only, not when refused), then the call answers kResultFalse if refused, else kResultOk.
    vst::tresult beginEdit(vst::ParamID id) override;
    vst::tresult performEdit(vst::ParamID id, vst::ParamValue valueNormalized) override;
    vst::tresult endEdit(vst::ParamID id) override;
    vst::tresult restartComponent(vst::int32 flags) override;

    vst::tresult setDirty(vst::TBool state) override;
    vst::tresult requestOpenEditor(vst::FIDString name) override;
    vst::tresult startGroupEdit() override;
    vst::tresult finishGroupEdit() override;

    // The group-edit interface is answered (true) or refused from now on.
    void offerGroups(bool offer) noexcept { groups = offer; }
    // begin, perform, end, startGroup or finishGroup answers kResultFalse for that parameter (any
    // parameter for anyParam; the group calls ignore the parameter). allow() undoes every refusal.
    void refuse(Call kind, vst::ParamID id = anyParam);
    void allow() noexcept { refusals.clear(); }
    // performEdit sends its value back with controller->setParamNormalized before it returns.
    // The controller is not counted (it holds this handler); null stops echoing.
    void echoInto(vst::IEditController* controller) noexcept { echoTarget = controller; }
    // Runs action from inside the first later call of that kind for that parameter, once.
    void inside(Call kind, vst::ParamID id, std::function<void()> action);

    const std::vector<Record>& calls() const noexcept { return log; }
    // The logged calls of one kind.
    int count(Call kind) const noexcept;
    void clearCalls() noexcept { log.clear(); }

private:
    friend class vst::Ref<ComponentHandler>;
    explicit ComponentHandler(bool offer) : groups(offer) {}
    ~ComponentHandler() = default;

    vst::tresult answer(Call kind, vst::ParamID id, double value);
    bool refused(Call kind, vst::ParamID id) const;

    bool groups;
    std::set<std::pair<Call, vst::ParamID>> refusals;
    vst::IEditController* echoTarget = nullptr;
    std::vector<std::pair<std::pair<Call, vst::ParamID>, std::function<void()>>> actions;
    std::vector<Record> log;
};

}  // namespace saturate::testhost
