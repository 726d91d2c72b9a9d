// The host's component handler as a test scripts it. Every call is logged in order; a test can make
// chosen calls fail, have performEdit values echoed back into the controller synchronously (as many
// hosts do), run its own code from inside a chosen call (for example to replace the controller's
// state under it) and offer or withhold the group-edit and the program-list notification interfaces.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vst3/vst/ref.h"

namespace saturate::testhost {

// A context menu as a host makes one: it keeps the items added and the popup calls, and answers
// popup as told. The test chooses an item by calling its target.
class ContextMenu final : public vst::IContextMenu, public vst::Ref<ContextMenu> {
public:
    struct Item {
        std::u16string name;
        vst::int32 tag;
        vst::int32 flags;
        vst::IPtr<vst::IContextMenuTarget> target;
    };

    explicit ContextMenu(vst::tresult popupAnswer) : answer(popupAnswer) {}

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::int32 getItemCount() override { return static_cast<vst::int32>(items.size()); }
    vst::tresult getItem(vst::int32 index, vst::IContextMenuItem& item,
                         vst::IContextMenuTarget** target) override;
    vst::tresult addItem(const vst::IContextMenuItem& item, vst::IContextMenuTarget* target) override;
    vst::tresult removeItem(const vst::IContextMenuItem& item, vst::IContextMenuTarget* target) override;
    vst::tresult popup(vst::int32 x, vst::int32 y) override;

    std::vector<Item> items;
    std::vector<std::pair<vst::int32, vst::int32>> popups;

private:
    friend class vst::Ref<ContextMenu>;
    ~ContextMenu() = default;
    vst::tresult answer;
};

class ComponentHandler final : public vst::IComponentHandler,
                               public vst::IComponentHandler2,
                               public vst::IComponentHandler3,
                               public vst::IUnitHandler,
                               public vst::Ref<ComponentHandler> {
public:
    enum class Call {
        begin,
        perform,
        end,
        restart,
        dirty,
        openEditor,
        startGroup,
        finishGroup,
        contextMenu,
        unitSelection,
        programList
    };
    // What the handler does about context menus: no IComponentHandler3 at all (the default), a
    // createContextMenu that gives none, or menus whose popup fails or shows.
    enum class Menus { none, noMenu, popupFails, shown };

    // One logged call: what was called, for which parameter (0 for calls without one; the unit or
    // the list for the unit handler's calls) and with which value (performEdit's value,
    // restartComponent's flags, setDirty's state, the program index; 0 otherwise).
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

    vst::IContextMenu* createContextMenu(vst::IPlugView* view, const vst::ParamID* id) override;

    vst::tresult notifyUnitSelection(vst::UnitID unitId) override;
    vst::tresult notifyProgramListChange(vst::ProgramListID listId, vst::int32 programIndex) override;
    // The unit handler is answered (true) or refused (the default) from now on.
    void offerUnits(bool offer) noexcept { units = offer; }
    void offerMenus(Menus how) noexcept { menus = how; }
    // The menus made so far, in order.
    const std::vector<vst::IPtr<ContextMenu>>& madeMenus() const noexcept { return made; }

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
    bool units = false;
    Menus menus = Menus::none;
    std::vector<vst::IPtr<ContextMenu>> made;
    std::set<std::pair<Call, vst::ParamID>> refusals;
    vst::IEditController* echoTarget = nullptr;
    std::vector<std::pair<std::pair<Call, vst::ParamID>, std::function<void()>>> actions;
    std::vector<Record> log;
};

}  // namespace saturate::testhost
