// The edit controller: the host's view of the eighteen parameters, the controller's own state,
// edit gestures with their undo history, presets and the factory program list, and the meter
// snapshot polled from the processor.
// Everything runs on the host's user-interface thread; the only re-entrancy is a host calling back
// from inside beginEdit / performEdit / endEdit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "meter/scope_block.h"
#include "params/parameters.h"
#include "vst3/controller/history_entry.h"
#include "vst3/vst/ref.h"

namespace saturate {

class Controller final : public vst::IEditController,
                         public vst::IConnectionPoint,
                         public vst::IUnitInfo,
                         public vst::Ref<Controller> {
public:
    Controller() noexcept = default;

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult initialize(vst::FUnknown* context) override;
    vst::tresult terminate() override;

    vst::tresult setComponentState(vst::IBStream* stream) override;
    vst::tresult setState(vst::IBStream* stream) override;
    vst::tresult getState(vst::IBStream* stream) override;
    vst::int32 getParameterCount() override;
    vst::tresult getParameterInfo(vst::int32 paramIndex, vst::ParameterInfo* info) override;
    vst::tresult getParamStringByValue(vst::ParamID id, vst::ParamValue value, vst::TChar* string) override;
    vst::tresult getParamValueByString(vst::ParamID id, vst::TChar* string, vst::ParamValue* value) override;
    vst::ParamValue normalizedParamToPlain(vst::ParamID id, vst::ParamValue value) override;
    vst::ParamValue plainParamToNormalized(vst::ParamID id, vst::ParamValue plainValue) override;
    vst::ParamValue getParamNormalized(vst::ParamID id) override;
    vst::tresult setParamNormalized(vst::ParamID id, vst::ParamValue value) override;
    vst::tresult setComponentHandler(vst::IComponentHandler* handler) override;
    vst::IPlugView* createView(vst::FIDString name) override;

    vst::tresult connect(vst::IConnectionPoint* other) override;
    vst::tresult disconnect(vst::IConnectionPoint* other) override;
    vst::tresult notify(vst::IMessage* message) override;

    vst::int32 getUnitCount() override;
    vst::tresult getUnitInfo(vst::int32 unitIndex, vst::UnitInfo* info) override;
    vst::int32 getProgramListCount() override;
    vst::tresult getProgramListInfo(vst::int32 listIndex, vst::ProgramListInfo* info) override;
    vst::tresult getProgramName(vst::ProgramListID listId, vst::int32 programIndex,
                                vst::TChar* name) override;
    vst::tresult getProgramInfo(vst::ProgramListID listId, vst::int32 programIndex,
                                vst::FIDString attributeId, vst::TChar* attributeValue) override;
    vst::tresult hasProgramPitchNames(vst::ProgramListID listId, vst::int32 programIndex) override;
    vst::tresult getProgramPitchName(vst::ProgramListID listId, vst::int32 programIndex, vst::int16 midiPitch,
                                     vst::TChar* name) override;
    vst::UnitID getSelectedUnit() override;
    vst::tresult selectUnit(vst::UnitID unitId) override;
    vst::tresult getUnitByBus(vst::MediaType type, vst::BusDirection dir, vst::int32 busIndex,
                              vst::int32 channel, vst::UnitID* unitId) override;
    vst::tresult setUnitProgramData(vst::int32 listOrUnitId, vst::int32 programIndex,
                                    vst::IBStream* data) override;

    // One edit gesture on one parameter, forwarded to the host and recorded in the history.
    bool start(int param) noexcept;
    bool edit(int param, double value) noexcept;
    bool end(int param) noexcept;
    void record(const ParamSet& before, const ParamSet& after) noexcept;
    bool applyHistory(bool redo) noexcept;
    bool canApplyHistory(bool redo) const noexcept;

    // What applyPreset achieved: how many parameters the preset would change, and how many of them
    // ended at the preset's value. A host that refuses gestures leaves some or all of them out.
    struct PresetOutcome {
        int wanted = 0;
        int applied = 0;
        bool complete() const noexcept { return applied == wanted; }
        bool nothingApplied() const noexcept { return wanted > 0 && applied == 0; }
    };

    // Sends every changed parameter of a preset (not Bypass, not Oversampling) as one undoable edit.
    PresetOutcome applyPreset(const ParamSet& preset) noexcept;
    void setPresetTitle(std::u16string title) noexcept;
    // applyPreset, then the title: the preset's name once all its values are in place, unchanged
    // when the host refused everything, "Presets" when only a part is in place.
    PresetOutcome applyNamedPreset(const ParamSet& preset, std::u16string_view name) noexcept;

    // Asks the processor for its latest meter data.
    void pollMeter() noexcept;

    // Read by the editor.
    const ParamSet& currentValues() const noexcept { return values; }
    const std::u16string& title() const noexcept { return presetTitle; }
    // The host's handler, for the editor's context menu; null before the host gives one.
    vst::IComponentHandler* handler() const noexcept { return componentHandler.get(); }
    std::uint64_t titleChanges() const noexcept { return titleRevision; }
    // The factory preset the title names, or -1.
    int selectedProgram() const noexcept { return titledProgram; }
    int historySize() const noexcept { return historyCount; }
    int historyCursor() const noexcept { return historyPosition; }

    struct MeterSnapshot {
        std::int64_t ticketCounter = 0;
        std::int64_t acceptedTicket = 0;
        std::int64_t meterSerial = -1;
        std::uint64_t route = 0;
        std::array<float, 4> meterLevels{};
        ScopeBlock scopeBlock{};
        std::uint64_t meterArrival = 0;  // ms tick when applied; 0 for none
    };
    const MeterSnapshot& meter() const noexcept { return meterState; }

private:
    friend class vst::Ref<Controller>;
    ~Controller() = default;

    // A call to one of the host's handlers with the handler held, inHostCall set around it and the
    // state serial compared afterwards. ok: the handler answered kResultOk; replaced: the state
    // changed meanwhile.
    struct HostCall {
        bool ok;
        bool replaced;
    };
    template <class Handler, class Call>
    HostCall guarded(Handler& handler, Call&& call) noexcept {
        const vst::IPtr<Handler> held(&handler);
        const std::uint64_t before = stateSerial;
        inHostCall = true;
        const vst::tresult result = call(handler);
        inHostCall = false;
        return {result == vst::kResultOk, stateSerial != before};
    }
    template <class Call>
    HostCall guarded(Call&& call) noexcept {
        return guarded(*componentHandler, call);
    }
    bool historySafe(const HistoryEntry& entry, const ParamSet& expected) const noexcept;
    const HistoryEntry* historyTarget(bool redo) const noexcept;
    bool rollBack(const HistoryEntry& entry, const ParamSet& expected, const ParamSet& target,
                  int from) noexcept;
    void clearHistory() noexcept;
    void resetMeter() noexcept;
    // The title without telling the host of a changed program; tellProgram tells it.
    void retitle(std::u16string title) noexcept;
    void tellProgram() noexcept;
    vst::tresult chooseProgram(double value) noexcept;
    void reannounce() noexcept;

    ParamSet values = defaults;
    ChangeSerials changeSerials{};
    std::array<HistoryEntry, historyCapacity> history{};
    int historyBase = 0;
    int historyCount = 0;
    int historyPosition = 0;
    int gestureParam = -1;
    double gestureStart = 0.0;
    double gestureLast = 0.0;
    bool gestureTainted = false;
    bool batchActive = false;
    bool inHostCall = false;
    std::uint64_t stateSerial = 0;
    vst::IPtr<vst::IComponentHandler> componentHandler;
    std::u16string presetTitle = u"Presets";
    std::uint64_t titleRevision = 0;
    // The factory preset the title names (-1 for none), and the program parameter's value: the
    // program last chosen or titled, kept when the title names none.
    int titledProgram = -1;
    double programSetting = 0.0;
    bool programUntold = false;
    // The values a program the host chose sent to it, per parameter, until a later edit or an outside
    // change supersedes them; a state that replaces them is sent again (reannounce).
    std::array<bool, paramCount> programSent{};
    ParamSet programSentValues{};
    bool choosingProgram = false;
    vst::IPtr<vst::IHostApplication> hostApplication;
    vst::IPtr<vst::IConnectionPoint> peer;
    MeterSnapshot meterState;
};

}  // namespace saturate
