// The host side of one plug-in instance, made as a DAW makes it, through the module's exported
// factory only: the processor and its controller are created and initialized, connected through
// host proxies, and the processor's state is handed to the controller. Titles and value texts are
// resolved by asking the controller; every setting reaches the processor as a parameter change.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/parameters.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"
#include "vst3/vst/ref.h"

namespace saturate::cli {

// One parameter as the controller describes it to a host.
struct ParameterEntry {
    int index;  // position in the controller's list
    vst::ParamID id;
    std::string title, units;  // UTF-8
    int stepCount;
    double defaultValue;
    std::int32_t flags;
    Param param = drive;  // which of ours it is, once its ID is checked

    // Hosts offer only automatable parameters that are not read-only.
    bool settable() const noexcept { return (flags & flagAutomatable) && !(flags & flagReadOnly); }
};

// The processor's four meter levels (linear, 1 = full scale): input, output, what the saturation
// added, and how far the output went beyond full scale.
struct MeterReading {
    bool valid = false;
    std::array<double, 4> levels{};
};

struct StreamSetup {
    double sampleRate;
    int channels;  // 1 or 2, for both buses
    bool wide;     // 64-bit samples
    int maxBlock;  // samples per process call
};

class PluginHost {
public:
    // `path` is the bundle folder (…/VANTORIX.vst3) or the module file inside it. Throws Failure
    // when the module cannot be loaded or refuses any step of the set-up.
    explicit PluginHost(const std::filesystem::path& path);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The module file a bundle folder holds for this platform; a file path is returned as it is.
    static std::filesystem::path moduleFile(const std::filesystem::path& path);

    const std::filesystem::path& modulePath() const noexcept { return module; }
    vst::IPluginFactory* factory() const noexcept { return loaded->factory(); }
    vst::IComponent* component() const noexcept { return processorComponent.get(); }
    vst::IAudioProcessor* processor() const noexcept { return audioProcessor.get(); }
    vst::IEditController* editController() const noexcept { return controller.get(); }
    // The processor's class ID, which preset files for it carry.
    const vst::Uid& componentClassId() const noexcept { return componentId; }

    // The eighteen parameters, and the one that chooses a factory preset (if the plug-in has it).
    const std::vector<ParameterEntry>& parameters() const noexcept { return entries; }
    const std::optional<ParameterEntry>& programParameter() const noexcept { return program; }
    // The settable parameter with this title (case ignored). Throws Failure naming the settable ones.
    const ParameterEntry& parameter(std::string_view title) const;
    // The normalized value of a value text, as the controller reads it. Throws Failure showing the
    // forms the parameter accepts.
    double valueOf(const ParameterEntry& entry, std::string_view text) const;
    // The controller's text of a normalized value with its unit, e.g. "6.60 dB".
    std::string textOf(const ParameterEntry& entry, double value) const;
    // What a value text of this parameter may look like, for messages and `info`.
    std::string acceptedForms(const ParameterEntry& entry) const;

    // The controller's state becomes the preset (titled `title`); Bypass and Oversampling keep
    // their values, as when the editor applies a preset.
    void loadPreset(const ParamSet& preset, std::u16string_view title);
    // A saved preset loaded as a host loads one: the component state goes to the processor and to the
    // controller, then the controller's own state, if given, to the controller, which then takes the
    // component state once more, so that both halves hold the processor's values (the controller
    // keeps its title; without one it takes `title`). Bypass and Oversampling keep their values.
    // Throws Failure, saying which part was refused; the instance must not be used further then.
    void loadStates(std::span<const std::uint8_t> component,
                    std::optional<std::span<const std::uint8_t>> edit, std::u16string_view title);
    // The processor's and the controller's saved states, as a host saves a preset. The processor
    // states what it was last sent: call after start().
    std::vector<std::uint8_t> componentState() const;
    std::vector<std::uint8_t> controllerState() const;

    // A value set by the user, as a host's own parameter editor sets it: the controller is told now,
    // the processor with the first changes it is sent.
    void setValue(const ParameterEntry& entry, double value);
    // The controller's current value of a parameter.
    double value(const ParameterEntry& entry) const;

    // Arranges the buses, sets up processing and sends the processor every value in which the
    // controller differs from it, in a parameter flush before activation, so the render starts
    // from those values instead of ramping to them. Then activates and starts processing.
    void start(const StreamSetup& setup);
    vst::uint32 latency() const { return audioProcessor->getLatencySamples(); }
    // One process call; throws Failure when the processor refuses it. `position` is for the message.
    void process(testhost::ProcessBlock& block, std::int64_t position);
    // Asks the processor for its meter levels as the controller would, reading the answer at the
    // host's proxy instead of handing it on.
    MeterReading pollMeter();
    void stop() noexcept;

private:
    std::filesystem::path module;
    vst::Uid componentId{};
    std::unique_ptr<testhost::LoadedModule> loaded;
    vst::IPtr<testhost::HostApplication> host;
    vst::IPtr<vst::IComponent> processorComponent;
    vst::IPtr<vst::IAudioProcessor> audioProcessor;
    vst::IPtr<vst::IEditController> controller;
    std::unique_ptr<testhost::Connection> connection;
    std::vector<ParameterEntry> entries;
    std::optional<ParameterEntry> program;
    ParamSet processorValues{};  // what the processor holds, as far as this host has told it
    bool initialized = false, active = false, processing = false;
    std::int64_t ticket = 0;
};

}  // namespace saturate::cli
