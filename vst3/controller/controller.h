// The edit controller: the host's view of the eighteen parameters, the controller's own state,
// the factory program list, and the meter snapshot polled from the processor. Edit gestures, the
// undo history, presets and the title are the edit session's (session/edit_session.h); the
// controller hands the session the host's component handler and keeps the VST 3 bookkeeping around
// it (the program the host shows, edits a chosen program sent).
// Everything runs on the host's user-interface thread; the only re-entrancy is a host calling back
// from inside beginEdit / performEdit / endEdit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/session_model.h"
#include "meter/meter_data.h"
#include "params/parameters.h"
#include "session/edit_session.h"
#include "vst3/vst/ref.h"

namespace saturate {

class Controller final : public vst::IEditController,
                         public vst::IConnectionPoint,
                         public vst::IUnitInfo,
                         public SessionModel,
                         public vst::Ref<Controller> {
public:
    Controller() noexcept { session.setObserver(&sessionEvents); }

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

    // The editor's model (editor/session_model.h) is the edit session's; these are the session's too,
    // for tests and tools.
    using PresetOutcome = EditSession::PresetOutcome;
    void record(const ParamSet& before, const ParamSet& after) noexcept { session.record(before, after); }
    PresetOutcome applyPreset(const ParamSet& preset) noexcept { return session.applyPreset(preset); }

    // Asks the processor for its latest meter data.
    void pollMeter() noexcept override;

    // The host's handler, for the editor's context menu; null before the host gives one.
    vst::IComponentHandler* handler() const noexcept { return edits.handler.get(); }
    // The factory preset the title names, or -1.
    int selectedProgram() const noexcept { return titledProgram; }
    int historySize() const noexcept { return session.historySize(); }
    int historyCursor() const noexcept { return session.historyCursor(); }

    // The meter data the editor draws, and nothing of the exchange that brought it.
    const MeterData& meter() const noexcept override { return meterState; }
    // The exchange's bookkeeping: the ticket of the newest request and of the newest one answered; a
    // response counts only for a newer request not yet answered.
    struct MeterTickets {
        std::int64_t ticketCounter = 0;
        std::int64_t acceptedTicket = 0;
    };
    const MeterTickets& meterTickets() const noexcept { return tickets; }
    // Both as one value, for comparing the whole exchange's state before and after a message.
    struct MeterSnapshot : MeterData, MeterTickets {};
    MeterSnapshot meterSnapshot() const noexcept { return {meterState, tickets}; }

private:
    friend class vst::Ref<Controller>;
    ~Controller() = default;

    // The host's component handler as the session's host: each call holds the handler while it runs.
    class HandlerEdits final : public EditHost {
    public:
        bool beginEdit(Param param) noexcept override;
        bool performEdit(Param param, double value) noexcept override;
        bool endEdit(Param param) noexcept override;
        // A group edit through IComponentHandler2, asked for with each group.
        bool beginGroup() noexcept override;
        bool endGroup() noexcept override;

        vst::IPtr<vst::IComponentHandler> handler;

    private:
        vst::IPtr<vst::IComponentHandler2> group;
    };
    // The session's changes, for the program list's bookkeeping.
    class SessionEvents final : public SessionObserver {
    public:
        explicit SessionEvents(Controller& c) noexcept : controller(c) {}
        void valueEdited(Param param) noexcept override;
        void titleChanged() noexcept override;

    private:
        Controller& controller;
    };

    void resetMeter() noexcept;
    // The title's program, without telling the host; tellProgram tells it.
    void noteTitle() noexcept;
    void tellProgram() noexcept;
    vst::tresult chooseProgram(double value) noexcept;
    void reannounce() noexcept;

    HandlerEdits edits;
    SessionEvents sessionEvents{*this};
    bool restoring = false;  // setState is replacing the title: the host is told once it is done
    // The factory preset the title names (-1 for none), and the program parameter's value: the
    // program last chosen or titled, kept when the title names none.
    int titledProgram = -1;
    double programSetting = 0.0;
    bool programUntold = false;
    // The values a program the host chose sent to it, per parameter, until a later edit or an outside
    // change supersedes them; a state that replaces them is sent again (reannounce).
    ParamTable<bool> programSent{};
    ParamSet programSentValues{};
    bool choosingProgram = false;
    vst::IPtr<vst::IHostApplication> hostApplication;
    vst::IPtr<vst::IConnectionPoint> peer;
    MeterData meterState;
    MeterTickets tickets;
};

}  // namespace saturate
