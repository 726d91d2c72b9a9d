/*
 * Loads a VST 3 module and drives its processor and controller as a host does. The constructor
 * brings both halves up, connects them and reads the parameters; presets and values then go to the
 * controller. `processorValues` records what the processor holds, and start() sends it only what
 * differs before switching it on. process() and pollMeter() work on the running plug-in, and
 * stop() and the destructor take it down again. Refusals that matter are thrown as Failure.
 */
#include "tools/vantorix/plugin_host.h"

#include <cmath>
#include <cstdio>

#include "meter/meter_word.h"
#include "params/state_codec.h"
#include "params/title_block.h"
#include "tests/host/memory_stream.h"
#include "tests/host/param_changes.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"
#include "vst3/module/meter_messages.h"

namespace saturate::cli {
namespace {

using namespace vst;
namespace fs = std::filesystem;

constexpr int32 offlineMode = 2;  // the host's process mode while rendering to a file
constexpr char componentCategory[] = "Audio Module Class";

std::string resultText(tresult result) {
    switch (result) {
    case kResultOk:
        return "ok";
    case kResultFalse:
        return "refused";
    case kInvalidArgument:
        return "invalid argument";
    case kNotImplemented:
        return "not implemented";
    case kNoInterface:
        return "no such interface";
    default:
        return "result " + std::to_string(result);
    }
}

// Throws for anything but kResultOk, kResultFalse included, so it suits only calls that have to
// succeed. `what` must continue the words "the plug-in", as in "the plug-in processor cannot save
// its state (not implemented)".
void require(tresult result, const std::string& what) {
    if (result != kResultOk) throw Failure("the plug-in " + what + " (" + resultText(result) + ")");
}

// %g drops trailing zeros, so 48000.0 becomes 48000 and 0.50 becomes 0.5. It keeps six significant
// digits: 1234567 would come out as 1.23457e+06.
std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// "a, b or c"
std::string alternatives(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

// Turns a bundle folder into the module inside it: on Linux, VANTORIX.vst3 gives
// VANTORIX.vst3/Contents/x86_64-linux/VANTORIX.so. Anything that is not a folder, even a missing
// path, comes back unchanged, and the constructor reports it if it does not exist.
fs::path PluginHost::moduleFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) return path;
#if defined(_WIN32)
    return path / "Contents" / "x86_64-win" / (path.stem().string() + ".vst3");
#else
    return path / "Contents" / "x86_64-linux" / (path.stem().string() + ".so");
#endif
}

// The steps build on one another. The processor names the controller's class, both halves are
// initialized before they are connected, and the controller takes over the processor's state
// before the parameter values are read.
PluginHost::PluginHost(const fs::path& path) : module(moduleFile(path)) {
    std::error_code error;
    if (!fs::exists(module, error))
        throw Failure("cannot load the plug-in: " + module.string() +
                      " does not exist. Build it first (cmake --build build/release) or name the bundle "
                      "with --plugin PATH/VANTORIX.vst3");
    loaded = std::make_unique<testhost::LoadedModule>(module);
    if (!loaded->ok()) throw Failure("cannot load the plug-in: " + loaded->error());

    // The processor is the class listed as an audio module; it names its controller's class.
    std::optional<Uid> listed;
    // The search does not stop at the first match, so if several classes have this category, the
    // last one is used.
    for (int32 i = 0; i < factory()->countClasses(); ++i) {
        PClassInfo info{};
        if (factory()->getClassInfo(i, &info) == kResultOk &&
            std::string_view(info.category) == componentCategory)
            listed = loaded->classId(i);
    }
    if (!listed) throw Failure("the plug-in's factory lists no audio processor class");
    componentId = *listed;
    processorComponent = loaded->create<IComponent>(componentId);
    audioProcessor = query<IAudioProcessor>(processorComponent.get());
    if (!processorComponent || !audioProcessor)
        throw Failure("the plug-in cannot create its audio processor");

    host = testhost::HostApplication::create();
    require(processorComponent->initialize(host.get()), "processor refused to initialize");
    initialized = true;
    Uid controllerId{};
    require(processorComponent->getControllerClassId(reinterpret_cast<char*>(controllerId.bytes.data())),
            "processor names no controller");
    controller = loaded->create<IEditController>(controllerId);
    if (!controller) throw Failure("the plug-in cannot create its edit controller");
    require(controller->initialize(host.get()), "controller refused to initialize");

    IPtr<IConnectionPoint> processorPoint = query<IConnectionPoint>(processorComponent.get());
    IPtr<IConnectionPoint> controllerPoint = query<IConnectionPoint>(controller.get());
    if (!processorPoint || !controllerPoint)
        throw Failure("the plug-in's two halves offer no connection points");
    // With the proxied route, messages between the halves pass through objects of the host.
    // pollMeter() depends on this to send its own request and to hold back the answer.
    connection = std::make_unique<testhost::Connection>(processorPoint.get(), controllerPoint.get(),
                                                        testhost::Route::proxied);
    if (!connection->ok()) throw Failure("the plug-in's processor and controller refused to connect");

    IPtr<testhost::MemoryStream> state = testhost::MemoryStream::create();
    require(processorComponent->getState(state.get()), "processor cannot save its state");
    // Writing left the position at the end of the stream; without this the controller would find
    // nothing to read.
    state->seek(0, 0, nullptr);
    require(controller->setComponentState(state.get()), "controller refused the processor's state");

    const int32 count = controller->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        require(controller->getParameterInfo(i, &info),
                "controller cannot describe parameter " + std::to_string(i));
        ParameterEntry entry{i,
                             info.id,
                             toUtf8(info.title),
                             toUtf8(info.units),
                             info.stepCount,
                             info.defaultNormalizedValue,
                             info.flags};
        // The program-change parameter is kept apart, so `entries` holds only parameters that have
        // a place in a ParamSet, and the count below leaves it out.
        if (info.flags & flagProgramChange)
            program = std::move(entry);
        else
            entries.push_back(std::move(entry));
    }
    if (entries.size() != paramCount)
        throw Failure("the plug-in lists " + std::to_string(entries.size()) + " parameters instead of " +
                      std::to_string(paramCount) + "; this vantorix does not match the plug-in");
    // An entry's index has to equal the number of its Param. Together with the exact count above,
    // this makes the index its position in `entries` too, so entries[slot(bypass)] and
    // values[entry.index] below rely on the same numbering.
    for (ParameterEntry& entry : entries) {
        const std::optional<Param> param = paramOf(entry.id);
        if (!param || static_cast<int>(*param) != entry.index)
            throw Failure("the plug-in's parameter IDs do not match this vantorix");
        entry.param = *param;
        // The controller has just taken the processor's state, so its values can stand for what
        // the processor holds. start() compares against them.
        processorValues[entry.index] = controller->getParamNormalized(entry.id);
    }
}

// Undoes the constructor's work in reverse. The connection is cut before either half is
// terminated, so that neither can get a message from the other after its end.
PluginHost::~PluginHost() {
    stop();
    if (connection) connection->disconnect();
    connection.reset();
    if (controller) controller->terminate();
    if (initialized) processorComponent->terminate();
}

// Finds a parameter by title, ignoring case, and returns a reference into `entries`. It throws
// instead of returning a read-only or unknown one, so the caller can set what it gets.
const ParameterEntry& PluginHost::parameter(std::string_view title) const {
    if (program && sameIgnoringCase(program->title, title))
        throw Failure("'" + program->title +
                      "' chooses a factory preset: name the preset with --preset (see vantorix presets)");
    std::vector<std::string> settable;
    for (const ParameterEntry& entry : entries) {
        // Collected during the search, so that the message for an unknown title can list the ones
        // that would work.
        if (entry.settable()) settable.push_back(entry.title);
        if (!sameIgnoringCase(entry.title, title)) continue;
        if (entry.settable()) return entry;
        throw Failure("the parameter '" + entry.title +
                      "' is read-only: the plug-in keeps it only to read old saved states");
    }
    throw Failure("unknown parameter '" + std::string(title) + "'. The parameters are: " + joined(settable) +
                  " (see vantorix info)");
}

double PluginHost::valueOf(const ParameterEntry& entry, std::string_view text) const {
    // The plug-in's interface takes a pointer to changeable, zero-terminated UTF-16 text, so it
    // gets this local copy.
    std::u16string wide = toUtf16(text);
    ParamValue value = 0.0;
    // A plug-in could report success and still give NaN or infinity, which would then spread to
    // the state and the audio; both count as a refusal.
    if (controller->getParamValueByString(entry.id, wide.data(), &value) == kResultOk && std::isfinite(value))
        return normal(value);
    throw Failure(entry.title + " does not accept '" + std::string(text) + "': " + acceptedForms(entry));
}

// Gives "?" when the plug-in has no text, so that listings and error messages can still be made.
// The units follow without a separator, since they bring their own space if they need one: "8"
// with "x" gives "8x".
std::string PluginHost::textOf(const ParameterEntry& entry, double value) const {
    String128 text{};
    if (controller->getParamStringByValue(entry.id, value, text) != kResultOk) return "?";
    return toUtf8(text) + entry.units;
}

// Describes the valid input for valueOf()'s message and ends with an example the user can type.
// Frequencies are recognised by their units and come first, then parameters with steps, then plain
// number ranges.
std::string PluginHost::acceptedForms(const ParameterEntry& entry) const {
    const std::string example = " (for example " + entry.title + "=";
    if (entry.units == " Hz")
        return "it takes Off, a frequency such as 80 Hz or 12 kHz, a strength from 1 to 100 %, or a number "
               "of "
               "Hz" +
               example + "Off or " + entry.title + "=" + textOf(entry, 0.5) + ")";
    if (entry.stepCount > 0) {
        std::vector<std::string> names;
        // A step count of 3 means four choices, at 0, 1/3, 2/3 and 1, hence the <=. The cast
        // avoids a whole-number division, which would give 0 for the first three.
        for (int k = 0; k <= entry.stepCount; ++k)
            names.push_back(textOf(entry, k / double(entry.stepCount)));
        std::string forms = "it takes " + alternatives(names);
        if (entry.units == "x") forms += " (the x may be left out)";
        return forms + example + names.back() + ")";
    }
    const double low = controller->normalizedParamToPlain(entry.id, 0.0);
    const double high = controller->normalizedParamToPlain(entry.id, 1.0);
    const std::string unit(trim(entry.units));
    // The example is the middle of the range, rounded to a whole number: 0 to 36 suggests 18.
    return "it takes a number from " + number(low) + " to " + number(high) +
           (unit.empty() ? "" : " (" + unit + ")") + ", written without a unit" + example +
           number(std::round((low + high) / 2)) + ")";
}

// Gives the preset to the controller in the form of a saved state, the parameter block followed by
// the title block. The processor is left alone here; start() sends it the values that differ.
void PluginHost::loadPreset(const ParamSet& preset, std::u16string_view title) {
    ParamSet values{};
    for (const ParameterEntry& entry : entries) {
        // Bypass and oversampling are not part of the sound a preset stands for, so their current
        // values go into the block in place of the preset's.
        const bool kept = entry.param == bypass || entry.param == oversampling;
        values[entry.index] = kept ? controller->getParamNormalized(entry.id) : normal(preset[entry.index]);
    }
    testhost::MemoryStream::Bytes bytes;
    for (std::uint8_t b : encodeParamBlock(values)) bytes.push_back(b);
    for (std::uint8_t b : encodeTitleBlock(title)) bytes.push_back(b);
    IPtr<testhost::MemoryStream> state = testhost::MemoryStream::create(std::move(bytes));
    require(controller->setState(state.get()), "controller refused the preset");
    // The saved block holds single-precision values; the preset's own values are what is sent.
    for (const ParameterEntry& entry : entries)
        if (entry.param != bypass && entry.param != oversampling)
            controller->setParamNormalized(entry.id, values[entry.index]);
}

// Loads states saved by a host. Unlike loadPreset(), it changes the processor as well, so
// `processorValues` has to be read again at the end.
void PluginHost::loadStates(std::span<const std::uint8_t> component,
                            std::optional<std::span<const std::uint8_t>> edit, std::u16string_view title) {
    // Makes a new stream for each call, because one that has been read stands at its end.
    auto streamOf = [](std::span<const std::uint8_t> bytes) {
        return testhost::MemoryStream::create(testhost::MemoryStream::Bytes(bytes.begin(), bytes.end()));
    };
    // Read before the states below replace them, and put back at the very end.
    const double keptBypass = controller->getParamNormalized(entries[slot(bypass)].id);
    const double keptOversampling = controller->getParamNormalized(entries[slot(oversampling)].id);
    require(processorComponent->setState(streamOf(component).get()), "processor refused the component state");
    require(controller->setComponentState(streamOf(component).get()),
            "controller refused the component state");
    // A controller that saved nothing leaves an empty state, which it need not accept.
    if (edit && !edit->empty()) {
        require(controller->setState(streamOf(*edit).get()), "controller refused its own saved state");
        // Its parameter block may be older than the processor's (hosts have saved files so); the
        // processor's values are what sounds, so the controller takes them again and keeps its title.
        require(controller->setComponentState(streamOf(component).get()),
                "controller refused the component state");
    }

    // A file without a title (no controller state, or one saved without a preset) is titled by its name.
    std::vector<std::uint8_t> saved = controllerState();
    // A state of exactly this size ends after the parameter block and so has no title. Adding a
    // title block to the saved bytes leaves the parameters as they are.
    if (saved.size() == paramBlockSize) {
        for (std::uint8_t b : encodeTitleBlock(title)) saved.push_back(b);
        require(controller->setState(streamOf(saved).get()), "controller refused the preset's title");
    }

    // What the processor now holds, so that start() sends it exactly the values that differ.
    const std::vector<std::uint8_t> held = componentState();
    ParamSet values = defaults;
    // The size is tested first, because a span of fixed length must not be made over fewer bytes;
    // || stops before it is built. The tag comes first in the state and the values follow.
    if (held.size() < paramTagSize ||
        !decodeParamValues(std::span<const std::uint8_t, paramTagSize>(held.data(), paramTagSize),
                           std::span<const std::uint8_t>(held).subspan(paramTagSize), values))
        throw Failure("the plug-in's processor saves a state this vantorix cannot read");
    for (const ParameterEntry& entry : entries) processorValues[entry.index] = values[entry.index];
    // Put back in the controller only. If the file had bypass at 1 and it was 0 before,
    // `processorValues` now holds 1 and the controller 0, so start() sees the difference and sends
    // the 0.
    controller->setParamNormalized(entries[slot(bypass)].id, keptBypass);
    controller->setParamNormalized(entries[slot(oversampling)].id, keptOversampling);
}

std::vector<std::uint8_t> PluginHost::componentState() const {
    IPtr<testhost::MemoryStream> state = testhost::MemoryStream::create();
    require(processorComponent->getState(state.get()), "processor cannot save its state");
    return {state->bytes().begin(), state->bytes().end()};
}

std::vector<std::uint8_t> PluginHost::controllerState() const {
    IPtr<testhost::MemoryStream> state = testhost::MemoryStream::create();
    require(controller->getState(state.get()), "controller cannot save its state");
    return {state->bytes().begin(), state->bytes().end()};
}

// Changes the controller alone. Before start() that is enough, as start() passes the difference
// on; a value set later is not forwarded by this class and has to travel in a block's parameter
// changes.
void PluginHost::setValue(const ParameterEntry& entry, double value) {
    require(controller->setParamNormalized(entry.id, value), "controller refused a value for " + entry.title);
}

double PluginHost::value(const ParameterEntry& entry) const {
    return controller->getParamNormalized(entry.id);
}

// Keeps the order VST 3 asks for: arrangements, buses and setup while the processor is inactive,
// then setActive, then setProcessing. Input and output share one arrangement, so mono stays mono
// and stereo stays stereo.
void PluginHost::start(const StreamSetup& setup) {
    SpeakerArrangement in = setup.channels == 2 ? kStereo : kMono, out = in;
    require(audioProcessor->setBusArrangements(&in, 1, &out, 1),
            "processor refused " + std::to_string(setup.channels) + " channel(s)");
    processorComponent->activateBus(kAudio, kInput, 0, 1);
    processorComponent->activateBus(kAudio, kOutput, 0, 1);
    const int32 size = setup.wide ? kSample64 : kSample32;
    // The answer for yes is kResultTrue, which has the same value as kResultOk, so require() can
    // test it.
    require(audioProcessor->canProcessSampleSize(size),
            std::string("cannot process ") + (setup.wide ? "64" : "32") + "-bit samples");
    ProcessSetup processSetup{offlineMode, size, setup.maxBlock, setup.sampleRate};
    require(audioProcessor->setupProcessing(&processSetup),
            "processor refused a sample rate of " + number(setup.sampleRate) + " Hz");

    // A block of 0 samples that carries only parameter changes, so the processor has its settings
    // before the first sample of audio.
    testhost::ProcessBlock flush({size, setup.channels, setup.channels, 0});
    flush.data()->processMode = offlineMode;
    for (const ParameterEntry& entry : entries) {
        const double wanted = controller->getParamNormalized(entry.id);
        // The exact comparison is enough, as it only decides whether there is something to send.
        // If the processor holds 0.5 and the controller 0.7, one point with 0.7 is added at offset
        // 0.
        if (wanted == processorValues[entry.index]) continue;
        flush.changes().add(entry.id).point(0, wanted);
        processorValues[entry.index] = wanted;
    }
    require(audioProcessor->process(flush.data()), "processor refused the settings");

    require(processorComponent->setActive(1), "processor refused to activate");
    // Each flag is set only after its call has succeeded. If setProcessing() is refused, stop()
    // still deactivates the processor but does not end a processing state that never began.
    active = true;
    require(audioProcessor->setProcessing(1), "processor refused to start processing");
    processing = true;
}

// `position` does not affect the processing; it only tells the user where in the audio a refusal
// happened.
void PluginHost::process(testhost::ProcessBlock& block, std::int64_t position) {
    const tresult result = audioProcessor->process(block.data());
    if (result != kResultOk)
        throw Failure("the plug-in refused to process the block at sample " + std::to_string(position) +
                      " (" + resultText(result) + ")");
}

// Asks the processor for its levels by message. A missing, foreign or incomplete answer is not an
// error but gives a reading whose `valid` is false, and then its levels must not be used, since
// some may already be filled in.
MeterReading PluginHost::pollMeter() {
    MeterReading reading;
    IPtr<testhost::Message> request = testhost::Message::create();
    request->setMessageID(voiceMeterRequest);
    // The number rises with each request, so an old answer cannot pass for a new one: if request 5
    // gets no reply, the answer to 4 is still the last one and fails the comparison below.
    if (request->getAttributes()->setInt("ticket", ++ticket) != kResultOk) return reading;

    // The answer goes to the processor's peer, the host's proxy; this host asked, so it keeps the
    // answer there instead of handing the controller a reply to a request it never sent.
    testhost::ConnectionProxy* back = connection->toController();
    back->drop(true);
    // The answer has to arrive during this call, because the proxy passes messages on again right
    // after it and last() is read at once.
    connection->toProcessor()->notify(request.get());
    back->drop(false);

    IPtr<IMessage> response = back->last();
    const char* id = response ? response->getMessageID() : nullptr;
    if (!id || std::string_view(id) != voiceMeterResponse) return reading;
    IAttributeList* attributes = response->getAttributes();
    int64 answered = 0;
    if (!attributes || attributes->getInt("ticket", answered) != kResultOk || answered != ticket)
        return reading;
    for (std::size_t m = 0; m < meterKeys.size(); ++m)
        if (attributes->getFloat(meterKeys[m], reading.levels[m]) != kResultOk) return reading;
    // Set only after the last key has been read, so a valid reading is a complete one.
    reading.valid = true;
    return reading;
}

// Reverses the last two steps of start(). Clearing the flags makes a second call do nothing, so
// the destructor can call it whether or not the plug-in was started or already stopped.
void PluginHost::stop() noexcept {
    if (processing) audioProcessor->setProcessing(0);
    if (active) processorComponent->setActive(0);
    processing = active = false;
}

}  // namespace saturate::cli
