// The editor's model over an edit session of its own: everything the editor reads and edits but the
// meter data, which comes from the door's audio side. A door derives from it, hands the session its
// host (session.setHost) and adds meter() and pollMeter().
#pragma once

#include "editor/editor_model.h"
#include "session/edit_session.h"

namespace saturate {

class SessionModel : public EditorModel {
public:
    const ParamSet& currentValues() const noexcept override { return session.values(); }
    const std::u16string& title() const noexcept override { return session.title(); }
    std::uint64_t titleChanges() const noexcept override { return session.titleRevision(); }

    bool start(Param param) noexcept override { return session.start(param); }
    bool edit(Param param, double value) noexcept override { return session.edit(param, value); }
    bool end(Param param) noexcept override { return session.end(param); }

    PresetOutcome applyNamedPreset(const ParamSet& preset, std::u16string_view name) noexcept override {
        return session.applyNamedPreset(preset, name);
    }
    void setPresetTitle(std::u16string title) noexcept override { session.setPresetTitle(std::move(title)); }

    bool applyHistory(bool redo) noexcept override { return session.applyHistory(redo); }
    bool canApplyHistory(bool redo) const noexcept override { return session.canApplyHistory(redo); }

protected:
    SessionModel() noexcept = default;
    ~SessionModel() = default;
    SessionModel(const SessionModel&) = delete;
    SessionModel& operator=(const SessionModel&) = delete;

    EditSession session;
};

}  // namespace saturate
