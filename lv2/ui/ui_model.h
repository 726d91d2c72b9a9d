// The editor's model in the LV2 UI, over an edit session of its own (editor/session_model.h). The
// instance is reached only as LV2 allows a UI to reach it: edits are writes of plain port values
// (write_function, format 0) inside the host's touch notifications where it offers them, and the
// title goes to the control port as a patch:Set (atom:eventTransfer). What comes back arrives as
// port events: control port values (the host's changes, taken as outside changes) and the notify
// port's messages (meter data, the title of a restored state).
//
// A host may or may not echo the values a UI writes, and may echo them late: a value equal to one
// written within the last second is taken as the echo of that write, not as a change.
#pragma once

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

#include "editor/session_model.h"
#include "lv2/messages.h"
#include "lv2/ports.h"
#include "meter/meter_data.h"

namespace saturate::lv2 {

// The host's side of a UI instance: where writes go, and its touch feature (null when it offers none).
struct UiHostPorts {
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
};

class UiModel final : public SessionModel {
public:
    // `map` must be a working URID map; the host's functions must outlive the model.
    UiModel(const UiHostPorts& host, LV2_URID_Map& map) noexcept;

    // Meter data comes unasked, with the instance's blocks: nothing to poll.
    const MeterData& meter() const noexcept override { return meterData; }
    void pollMeter() noexcept override {}

    // A port event as the host delivers it (LV2UI_Descriptor::port_event). Anything that is not a
    // float of a control port or one whole atom of the notify port changes nothing.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) noexcept;
    // Asks the instance for its title and meter data (a patch:Get), as a new UI does.
    void askInstance() noexcept;

    const Urids& uris() const noexcept { return urids; }

private:
    // The session's host: port writes inside touch.
    class PortWrites final : public EditHost {
    public:
        explicit PortWrites(UiModel& m) noexcept : model(m) {}
        bool beginEdit(Param param) noexcept override;
        bool performEdit(Param param, double value) noexcept override;
        bool endEdit(Param param) noexcept override;

    private:
        UiModel& model;
    };
    // Sends every title the editor sets to the instance.
    class TitleSender final : public SessionObserver {
    public:
        explicit TitleSender(UiModel& m) noexcept : model(m) {}
        void valueEdited(Param) noexcept override {}
        void titleChanged() noexcept override;

    private:
        UiModel& model;
    };

    // Values written to one port and not yet seen back, oldest first.
    struct Written {
        static constexpr std::size_t capacity = 16;
        std::array<float, capacity> values{};
        std::array<std::uint64_t, capacity> times{};
        std::size_t count = 0;
        void add(float value, std::uint64_t now) noexcept;
        // Whether `value` is one of them; if so it and every older one are dropped.
        bool take(float value, std::uint64_t now) noexcept;
    };

    void controlValue(std::uint32_t port, float value) noexcept;
    void message(const LV2_Atom* atom, std::uint32_t size) noexcept;
    void sendAtom(const LV2_Atom* atom) noexcept;
    void touch(std::uint32_t port, bool grabbed) noexcept;

    UiHostPorts host;
    Urids urids;
    LV2_Atom_Forge forge{};
    PortWrites writes{*this};
    TitleSender titles{*this};
    bool takingTitle = false;  // the title came from the instance: it is not sent back
    std::array<Written, controlPortCount> written{};
    MeterData meterData;
};

}  // namespace saturate::lv2
