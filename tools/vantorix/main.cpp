// vantorix: a command-line host for the VANTORIX plug-in. It loads the built bundle through the
// module's exported functions, as a DAW does, and renders audio files through it (`render`),
// describes what a host sees (`info`), lists the presets (`presets`), writes VST 3 preset files
// (`preset export`) and takes a picture of the editor (`snapshot`).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "presets/factory_presets.h"
#include "tools/vantorix/audio_file.h"
#include "tools/vantorix/automation.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/plugin_host.h"
#include "tools/vantorix/plugin_location.h"
#include "tools/vantorix/preset_choice.h"
#include "tools/vantorix/preset_export.h"
#include "tools/vantorix/render.h"
#include "tools/vantorix/snapshot.h"
#include "tools/vantorix/text.h"
#include "vst3/module/class_ids.h"

namespace saturate::cli {
namespace {

namespace fs = std::filesystem;
using namespace vst;

// Printed as it stands by run(). The ranges and defaults in it are written by hand and repeat
// those in Arguments and parse(), such as 1 to 65536 and 512 for --block, so a change there needs
// the same change here.
constexpr char usage[] =
    R"(vantorix: renders audio files through the VANTORIX plug-in, loaded from its bundle as a DAW loads it.

usage:
  vantorix render IN OUT [options]   process the audio file IN into OUT
  vantorix info                      the plug-in's factory, classes and parameters as a host sees them
  vantorix presets                   the factory presets, the user presets and the VST 3 preset
                                     files (.vstpreset) in the folders hosts keep them in
  vantorix preset export OUT.vstpreset [options]
                                     the settings the options give as a VST 3 preset file that
                                     hosts load (named after the preset, else after OUT)
  vantorix snapshot OUT.png [options]
                                     a picture of the plug-in's editor, opened on the X server
                                     ($DISPLAY) with the settings the options give
  vantorix --help                    this text
  vantorix --version                 the version and the licence

render options:
  --preset NAME        a factory preset, a user preset or a VST 3 preset file in a host's preset
                       folder, by name (see vantorix presets)
  --preset-file FILE   a user preset file (.vantorixpreset) or a VST 3 preset file (.vstpreset),
                       told apart by their contents; Bypass and Oversampling stay as they are
  --set NAME=TEXT      a parameter by its title and a value text the plug-in reads, for example
                       Drive=12, Colour=Tape, Oversampling=8x, "High Cut Frequency=12 kHz";
                       may be repeated, and applies after the preset
  --block N            samples per process call, 1 to 65536 (default 512)
  --precision 32|64    sample size handed to the plug-in (default 32)
  --keep-latency       keep the plug-in's latency at the start: OUT is longer than IN by it
                       (by default OUT lines up with IN and has exactly its length)
  --automation FILE    changes during the render, one "seconds,parameter,value-text" per line,
                       applied at their exact sample, for example 2.5,Drive,18

preset export options:
  --preset NAME, --preset-file FILE, --set NAME=TEXT   as for render

snapshot options:
  --preset NAME, --preset-file FILE, --set NAME=TEXT   as for render
  --width W            the editor's width in pixels, 486 to 1296 (default 648); the height keeps
                       the editor's shape
  --scale F            the content scale handed to the editor as a host hands it, 1 to 4
                       (default 1): the picture is F times the width and height, e.g. --scale 2
  --audio FILE         played through the plug-in while the editor runs, so the meters and the
                       display show it
  --play SECONDS       how long the audio plays before the picture, 1 to 600 (default: the
                       file's last 2 seconds, once); its last 2 seconds repeat
  --view signal|curve  the display's view, chosen with its tab (default signal)
  --advanced           the Advanced panel opened with its button

every command:
  --plugin PATH        the bundle folder (VANTORIX.vst3) or its module file (default: the
                       first VANTORIX.vst3 found beside vantorix, in ../lib/vst3 from its folder,
                       in ~/.vst3, /usr/local/lib/vst3 or /usr/lib/vst3)

IN may be any file libsndfile reads (WAV, FLAC, AIFF, Ogg Vorbis, ...), mono or stereo, 8000 to
192000 Hz. OUT's extension picks its format: .wav, .flac, .aif/.aiff or .ogg (none: IN's format).
Float samples stay float in WAV and AIFF, other samples become 24-bit PCM; Ogg is Vorbis.

Exit status: 0 done, 1 failed (the message says why), 2 a command line it cannot understand.
The manual: man vantorix (or man -l vantorix.1 in the unpacked release).
VANTORIX is free software under the GNU General Public License, version 3 or later
(GPL-3.0-or-later), with NO WARRANTY: see vantorix --version.
)";

// What `vantorix --version` prints: the release and its terms.
std::string versionText() {
    return std::string("vantorix ") + identity::version + " (" + identity::name + " by " + identity::vendor +
           ")\n"
           "Copyright (C) 2026 DUNVESK\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The command line as parse() read it, before a command has judged it. Options are kept whether or
// not the command uses them: `info --block 64` is accepted and the 64 has no effect. An empty
// optional means that the option was not given.
struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    std::optional<fs::path> plugin;  // none given: looked up where the bundle is installed
    std::optional<std::string> preset;
    std::optional<fs::path> presetFile, automation, audio;
    std::vector<std::string> sets;
    int block = 512;
    int width = snapshotDefaultWidth;
    int play = 0;  // seconds; 0: the played part once
    double scale = 1.0;
    bool wide = false, keepLatency = false, help = false, version = false;
    bool curveView = false, advanced = false;
};

// The bundle named with --plugin, else the first installed one found.
fs::path pluginOf(const Arguments& args) {
    // Returned without a look at the disk; PluginHost reports a path that does not exist.
    if (args.plugin) return *args.plugin;
    const char* home = std::getenv("HOME");
    // A HOME that is unset, empty or relative is passed on as an empty path, since a relative one
    // would depend on the current directory.
    const auto places = pluginPlaces(runningProgram(), home && *home == '/' ? fs::path(home) : fs::path{});
    if (auto found = firstExisting(places)) return *found;
    std::string looked;
    for (const auto& place : places) looked += "\n  " + place.string();
    throw Failure("no VANTORIX.vst3 found; looked in:" + looked + "\nname the bundle with --plugin PATH");
}

// Throws with exit code 2, which tells a script that the command line was wrong and not that the
// work failed. Being [[noreturn]], it lets callers go on as if their check had passed.
[[noreturn]] void usageError(const std::string& message) {
    throw Failure(message + "\nsee: vantorix --help", exitUsage);
}

// Accepts the text only if it is a number from end to end. std::stol stops at the first character
// it cannot use, so "64k" gives `used` 2 against a size of 3 and is refused. Text without a
// number, or one too large for long, throws and leaves `used` at 0.
int wholeNumber(const std::string& option, const std::string& text, int low, int high) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) { used = 0; }
    // Empty text needs its own test, because its size of 0 equals the `used` of a failed
    // conversion. The range test also makes the cast to int below exact.
    if (used != text.size() || text.empty() || value < low || value > high)
        usageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + text + "'");
    return static_cast<int>(value);
}

// Goes through the arguments once, from left to right. Options may stand before or after the
// command; the first bare word becomes the command and later ones its positional arguments. When
// an option with a value is repeated the last one counts, except for --set, which collects them in
// order.
Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        // Splits --block=64 into the option and its value. The cut is at the first '=', so the
        // value may hold more of them: --set=Drive=12 gives the value Drive=12.
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos && arg != "--set") {
            attached = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        // Without an attached value this takes the next argument and moves `i` past it, so an
        // option must call it just once. The next argument is taken whatever it looks like, so a
        // value may begin with '-'.
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 >= argc) usageError(arg + " needs a value");
            return argv[++i];
        };
        // For options that stand alone: --advanced=1 is refused instead of losing the 1 silently.
        auto flag = [&] {
            if (attached) usageError(arg + " takes no value");
        };
        // The bare word help counts wherever it is not an option's value, so a file of that name
        // has to be written ./help.
        if (arg == "--help" || arg == "-h" || arg == "help") {
            args.help = true;
        } else if (arg == "--version") {
            flag();
            args.version = true;
        } else if (arg == "--plugin") {
            args.plugin = value();
        } else if (arg == "--preset") {
            args.preset = value();
        } else if (arg == "--preset-file") {
            args.presetFile = fs::path(value());
        } else if (arg == "--set") {
            args.sets.push_back(value());
        } else if (arg == "--block") {
            args.block = wholeNumber("--block", value(), 1, 65536);
        } else if (arg == "--precision") {
            const std::string bits = value();
            // Compared as text, so 064 or "64 " is refused although it reads as the same number.
            if (bits != "32" && bits != "64") usageError("--precision takes 32 or 64, not '" + bits + "'");
            args.wide = bits == "64";
        } else if (arg == "--keep-latency") {
            flag();
            args.keepLatency = true;
        } else if (arg == "--width") {
            args.width = wholeNumber("--width", value(), snapshotMinWidth, snapshotMaxWidth);
        } else if (arg == "--scale") {
            const std::string text = value();
            const std::optional<double> scale = snapshotScale(text);
            if (!scale) usageError("--scale takes a number from 1 to 4, not '" + text + "'");
            args.scale = *scale;
        } else if (arg == "--audio") {
            args.audio = fs::path(value());
        } else if (arg == "--play") {
            args.play = wholeNumber("--play", value(), 1, 600);
        } else if (arg == "--view") {
            const std::string view = value();
            if (view != "signal" && view != "curve")
                usageError("--view takes signal or curve, not '" + view + "'");
            args.curveView = view == "curve";
        } else if (arg == "--advanced") {
            flag();
            args.advanced = true;
        } else if (arg == "--automation") {
            args.automation = fs::path(value());
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" has length 1, so it does not come here but counts as a bare word.
            usageError("unknown option '" + arg + "'");
        } else if (args.command.empty()) {
            args.command = arg;
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

// Writes two upper-case digits for each byte. The cast matters where char is signed: the byte 0x81
// would otherwise widen to FFFFFF81, and the three-character buffer would cut that to FF.
std::string hex(const char* bytes, std::size_t count) {
    std::string out;
    char digits[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
        out += digits;
    }
    return out;
}

// The flags are independent bits, so one parameter can have several names, such as "automatable,
// list". Bits not tested here leave no trace in the text.
std::string flagNames(std::int32_t flags) {
    std::vector<std::string> names;
    if (flags & flagAutomatable) names.push_back("automatable");
    if (flags & flagReadOnly) names.push_back("read-only");
    if (flags & flagHidden) names.push_back("hidden");
    if (flags & flagList) names.push_back("list");
    if (flags & flagBypass) names.push_back("bypass");
    if (flags & flagProgramChange) names.push_back("program change");
    return names.empty() ? "none" : joined(names, ", ");
}

// Loads the plug-in but never calls start(), so what is printed comes from the factory and from a
// processor and controller that are initialized but not processing.
int info(const Arguments& args) {
    PluginHost host(pluginOf(args));
    std::printf("module    %s\n", host.modulePath().c_str());
    PFactoryInfo factory{};
    host.factory()->getFactoryInfo(&factory);
    std::printf("factory   %s, %s%s%s, flags %d%s\n", factory.vendor, factory.url, *factory.email ? ", " : "",
                factory.email, factory.flags, factory.flags & kUnicodeFactory ? " (unicode texts)" : "");
    // The second factory interface is optional in VST 3. Where it is absent, or fails for a class,
    // the loop below falls back to the shorter record of the first interface, which has no version
    // or subcategories.
    IPtr<IPluginFactory2> factory2 = query<IPluginFactory2>(host.factory());
    for (int32 i = 0; i < host.factory()->countClasses(); ++i) {
        PClassInfo2 c{};
        if (factory2 && factory2->getClassInfo2(i, &c) == kResultOk) {
            std::printf("class %d   %s | %s | %s | version %s | %s | cardinality %d | ID %s\n", i, c.name,
                        c.category, c.subCategories, c.version, c.sdkVersion, c.cardinality,
                        hex(c.cid, sizeof c.cid).c_str());
        } else {
            PClassInfo plain{};
            if (host.factory()->getClassInfo(i, &plain) == kResultOk)
                std::printf("class %d   %s | %s | ID %s\n", i, plain.name, plain.category,
                            hex(plain.cid, sizeof plain.cid).c_str());
        }
    }
    BusInfo in{}, out{};
    host.component()->getBusInfo(kAudio, kInput, 0, &in);
    host.component()->getBusInfo(kAudio, kOutput, 0, &out);
    std::printf(
        "processor buses \"%s\" in and \"%s\" out, mono or stereo; 32-bit samples %s, 64-bit %s; latency %u "
        "samples; tail %u samples at 48000 Hz\n",
        toUtf8(in.name).c_str(), toUtf8(out.name).c_str(),
        host.processor()->canProcessSampleSize(kSample32) == kResultTrue ? "yes" : "no",
        host.processor()->canProcessSampleSize(kSample64) == kResultTrue ? "yes" : "no", host.latency(),
        host.processor()->getTailSamples());
    // This is a copy, so the program-change parameter, which PluginHost keeps apart from the
    // others, can be added at its end without changing the host's list.
    std::vector<ParameterEntry> shown = host.parameters();
    if (host.programParameter()) shown.push_back(*host.programParameter());
    std::printf("\nparameters (%zu)\n", shown.size());
    std::printf("  %-10s  %-20s  %-5s  %5s  %-22s  %s\n", "ID", "title", "units", "steps", "default",
                "flags");
    for (const ParameterEntry& p : shown) {
        // Value and text are joined first so that the table pads them as one column. snprintf cuts
        // a result longer than 63 bytes instead of overflowing.
        char defaultText[64];
        std::snprintf(defaultText, sizeof defaultText, "%.4f (%s)", p.defaultValue,
                      host.textOf(p, p.defaultValue).c_str());
        // Units may carry a leading space, as in " Hz", because textOf() appends them directly to
        // the value; a column of their own needs them without it.
        std::printf("  0x%08X  %-20s  %-5s  %5d  %-22s  %s\n", p.id, p.title.c_str(),
                    std::string(trim(p.units)).c_str(), p.stepCount, defaultText, flagNames(p.flags).c_str());
    }
    return 0;
}

// Checks only the form, which needs no plug-in, so a missing '=' is reported before the bundle is
// loaded. Whether the title and the value are accepted is found out later, in applySettings().
void checkSets(const Arguments& args) {
    for (const std::string& set : args.sets)
        if (set.find('=') == std::string::npos)
            usageError("--set takes NAME=TEXT, for example --set Drive=12, not '" + set + "'");
}

std::optional<ChosenPreset> chosenPreset(const Arguments& args) {
    return choosePreset(args.preset, args.presetFile);
}

// The preset, then each --set in order, as a user sets them in a host.
void applySettings(PluginHost& host, const std::optional<ChosenPreset>& preset, const Arguments& args) {
    // Must come before the loop: loading a preset afterwards would overwrite what --set has just
    // changed.
    if (preset) loadChosenPreset(host, *preset);
    for (const std::string& set : args.sets) {
        // Cuts at the first '=', so further ones belong to the value text. It relies on
        // checkSets() having run: without an '=', npos + 1 wraps to 0 and the whole text would
        // serve as both name and value.
        const std::string name(trim(set.substr(0, set.find('=')))), text(trim(set.substr(set.find('=') + 1)));
        // An unknown or read-only title throws here, and a text the plug-in cannot read throws in
        // valueOf() on the next line. If two --set options name the same parameter, the later one
        // stays.
        const ParameterEntry& entry = host.parameter(name);
        host.setValue(entry, host.valueOf(entry, text));
    }
}

// A signal can interrupt the program at any instruction, so the handler does nothing beyond
// passing on the request.
extern "C" void onSignal(int) { requestStop(); }

// Goes from the cheap checks to the costly steps: input and options, then the plug-in and its
// settings, and the output file last. A wrong --set value or automation line therefore throws
// before OutputAudio is constructed.
int render(const Arguments& args) {
    if (args.positional.size() != 2)
        usageError("render needs an input and an output file: vantorix render IN OUT [options]");
    const fs::path inPath = args.positional[0], outPath = args.positional[1];

    // Everything that can be checked without the plug-in is checked before it is loaded.
    InputAudio input(inPath);
    // Needs the opened input, because an OUT without an extension takes the format of IN.
    const int format = outputFormat(outPath, input.format(), input.channels(), input.sampleRate());
    const auto preset = chosenPreset(args);
    const std::vector<AutomationLine> lines =
        args.automation ? readAutomation(*args.automation) : std::vector<AutomationLine>{};
    // At this stage the automation lines are only split into their parts; their titles and value
    // texts stay unread until a controller exists.
    checkSets(args);

    PluginHost host(pluginOf(args));
    applySettings(host, preset, args);
    const std::string automationName = args.automation ? args.automation->string() : "";
    // The lines become points here because titles and value texts can be understood only with the
    // loaded plug-in. The file's name goes along for messages and is empty when there are no lines
    // to complain about.
    const std::vector<AutomationPoint> automation = resolveAutomation(lines, automationName, host, input);

    RenderOptions options;
    options.blockSize = args.block;
    options.wide = args.wide;
    options.keepLatency = args.keepLatency;
    // Progress is asked for only when standard error is a terminal, so that a log or a pipe does
    // not fill with it.
    options.progress = ::isatty(STDERR_FILENO) != 0;
    char length[64];
    // The cast to double keeps the fraction: 66150 frames at 44100 Hz give 1.500 s, where a
    // whole-number division would give 1.
    std::snprintf(length, sizeof length, "%lld frames (%.3f s)", static_cast<long long>(input.frames()),
                  static_cast<double>(input.frames()) / input.sampleRate());
    options.inputLabel = inPath.string() + ": " + describeFormat(input.format()) + ", " +
                         (input.channels() == 2 ? "stereo, " : "mono, ") +
                         std::to_string(input.sampleRate()) + " Hz, " + length;
    options.outputLabel = outPath.string() + ": " + describeFormat(format);
    std::vector<std::string> changed;
    // Compares the texts a user would see and not the raw values, so a difference too small to
    // show is not listed as a change. The values come from the controller, since the processor
    // receives them only in start().
    for (const ParameterEntry& p : host.parameters())
        if (p.settable() && host.textOf(p, host.value(p)) != host.textOf(p, p.defaultValue))
            changed.push_back(p.title + " " + host.textOf(p, host.value(p)));
    options.settings = preset ? "preset '" + toUtf8(preset->title) + "'; " : "";
    options.settings += changed.empty() ? "all parameters at their defaults" : joined(changed);

    // From here on Ctrl-C stops the render at the next block and removes the unfinished file.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Opened after the handlers are installed. In the other order, a Ctrl-C in between would end
    // the process at once and leave the new file behind.
    OutputAudio output(outPath, format, input.channels(), input.sampleRate());
    // start() carries the controller's settings over to the processor, so it has to follow the
    // last setValue() and come before the first block. The block size given here is the largest
    // that the render may hand over.
    host.start({static_cast<double>(input.sampleRate()), input.channels(), args.wide, args.block});
    cli::render(host, input, output, automation, options, stdout);
    return 0;
}

// Creates no PluginHost of its own: it fills a request and lets cli::snapshot load the plug-in,
// with a callback for the settings. What can be judged from the command line alone is judged
// before that.
int snapshot(const Arguments& args) {
    if (args.positional.size() != 1)
        usageError("snapshot needs the picture's file: vantorix snapshot OUT.png [options]");
    const auto preset = chosenPreset(args);
    checkSets(args);
    // wholeNumber() refuses anything below 1 for --play, so 0 can only mean that the option was
    // not given.
    if (args.play > 0 && !args.audio) usageError("--play needs --audio FILE, the audio to play");
    // These values are matched to the request's fields by position, so a field inserted among them
    // would shift the ones after it.
    SnapshotRequest request{args.positional[0], pluginOf(args), args.width, args.audio,
                            args.curveView,     args.advanced,  args.scale};
    request.play = std::chrono::seconds(args.play);
    // The settings are handed over as a callback because the host they apply to exists only inside
    // this call. The lambda borrows `preset` and `args`, which live until this function returns.
    const PlayCost cost =
        cli::snapshot(request, [&](PluginHost& host) { applySettings(host, preset, args); });
    // The line is printed only when --play was given. The test for a played time above 0 also
    // keeps share() from dividing by zero.
    if (args.play > 0 && cost.played.count() > 0) {
        const auto share = [&](std::chrono::nanoseconds part) {
            // The share of the played time in percent: 50 ms of work during 2 s of playing gives
            // 2.50 %.
            return 100.0 * static_cast<double>(part.count()) / static_cast<double>(cost.played.count());
        };
        std::printf(
            "%s: played %.1f s with the editor open; CPU of one core: editor %.2f %%, audio %.2f %%\n",
            args.positional[0].c_str(), std::chrono::duration<double>(cost.played).count(),
            share(cost.editor), share(cost.audio));
    }
    return 0;
}

// vantorix preset export OUT.vstpreset: the preset (or the defaults, named after the file) with
// the --set values applied, as a host would save it.
int preset(const Arguments& args) {
    if (args.positional.size() != 2 || args.positional[0] != "export")
        usageError("preset takes export and a file: vantorix preset export OUT.vstpreset [options]");
    const fs::path output = args.positional[1];
    checkPresetOutput(output);
    std::optional<ChosenPreset> chosen = chosenPreset(args);
    // From here on `chosen` holds a value, so it can be dereferenced below. For warm.vstpreset the
    // title is made from the stem "warm", and the values are the defaults.
    if (!chosen) chosen = ChosenPreset{platform::displayName(output.stem()), defaults, {}, {}};
    checkSets(args);
    PluginHost host(pluginOf(args));
    applySettings(host, chosen, args);
    // Exports what the host holds after the --set values. The title stays that of the chosen
    // preset even if they have changed its sound.
    exportPreset(host, chosen->title, output);
    std::printf("%s: preset '%s'\n", output.string().c_str(), toUtf8(chosen->title).c_str());
    return 0;
}

// The whole line is parsed before a command or --help is looked at, so an unknown option fails
// with code 2 even next to --help. When both are given, --help wins over --version.
int run(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    if (args.version && !args.help) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    if (args.help || args.command.empty()) {
        // Help that was asked for goes to standard output and counts as success. Without a command
        // the same text goes to standard error with exit code 2, so a script reading the output
        // gets nothing from it.
        std::fputs(usage, args.help ? stdout : stderr);
        return args.help ? 0 : exitUsage;
    }
    if (args.command == "render") return render(args);
    if (args.command == "snapshot") return snapshot(args);
    if (args.command == "preset") return preset(args);
    // An unknown command is reported before its arguments are counted, so `vantorix rendr a b`
    // complains about the name and not about a and b.
    if (args.command != "info" && args.command != "presets")
        usageError("unknown command '" + args.command +
                   "'; the commands are snapshot, render, info, presets and preset export");
    if (!args.positional.empty()) usageError(args.command + " takes no further arguments");
    return args.command == "info" ? info(args) : listPresets();
}

}  // namespace
}  // namespace saturate::cli

// An exception from run() is caught in reportingFailures(), which unwinds the stack first: the
// host and the open files are destroyed before the message is printed.
int main(int argc, char** argv) {
    return saturate::cli::reportingFailures("vantorix", [&] { return saturate::cli::run(argc, argv); });
}
