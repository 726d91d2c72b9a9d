// What the editor reads and edits, whatever the plug-in format. The door the editor belongs to (the
// VST 3 controller, an LV2 UI) implements it over its edit session (session/edit_session.h) and the
// meter data its audio side sends. Read on every tick and every paint, so reads must be cheap; every
// call comes on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "meter/meter_data.h"
#include "params/parameters.h"
#include "session/preset_outcome.h"

namespace saturate {

class EditorModel {
public:
    // The current normalized values, what the editor draws.
    virtual const ParamSet& currentValues() const noexcept = 0;
    // The preset title ("Presets" for none) and its revision, which changes whenever the title does.
    virtual const std::u16string& title() const noexcept = 0;
    virtual std::uint64_t titleChanges() const noexcept = 0;

    // One edit gesture on one parameter; each is false when the host or the session refused it
    // (see EditSession).
    virtual bool start(Param param) noexcept = 0;
    virtual bool edit(Param param, double value) noexcept = 0;
    virtual bool end(Param param) noexcept = 0;

    // A preset applied as one undoable edit and titled with `name` when all of it took (see
    // EditSession::applyNamedPreset); the title alone.
    virtual PresetOutcome applyNamedPreset(const ParamSet& preset, std::u16string_view name) noexcept = 0;
    virtual void setPresetTitle(std::u16string title) noexcept = 0;

    // Undo (false) or redo (true) of the last edit, and whether it can run now.
    virtual bool applyHistory(bool redo) noexcept = 0;
    virtual bool canApplyHistory(bool redo) const noexcept = 0;

    // The meter data last received, and a request for fresh data, made on every tick; a door
    // whose data comes unasked does nothing.
    virtual const MeterData& meter() const noexcept = 0;
    virtual void pollMeter() noexcept = 0;

protected:
    ~EditorModel() = default;
};

}  // namespace saturate
