#include "lv2/turtle/bundle_turtle.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <span>
#include <stdexcept>
#include <string_view>

#include "draw/utf8.h"
#include "lv2/identity.h"
#include "lv2/ports.h"
#include "lv2/state_record.h"
#include "presets/factory_presets.h"

namespace saturate::lv2 {
namespace {

constexpr char prefixes[] = R"(@prefix atom: <http://lv2plug.in/ns/ext/atom#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix patch: <http://lv2plug.in/ns/ext/patch#> .
@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .

)";

std::string uri(std::string_view u) {
    std::string text(1, '<');
    text.append(u);
    return text += '>';
}

// The tables' names are whole UTF-16: one that is not would reach hosts with U+FFFD in it.
std::string utf8(std::u16string_view text) {
    std::string out = motion::ui::utf8(text);
    if (motion::ui::utf16(out) != text) throw std::runtime_error("a name is not well-formed UTF-16");
    return out;
}

// A Turtle string literal.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The shortest decimal that reads back as the same float: hosts read these values into floats.
std::string number(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string displayText(Param param, double normalizedValue) {
    std::array<char16_t, 64> text{};
    if (valueText(param, normalizedValue, text.data(), static_cast<int>(text.size())) < 0)
        throw std::runtime_error("a value text does not fit");
    return utf8(text.data());
}

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The unit of what a control port carries (hostPlain): High Cut Frequency carries its cut travel,
// a percentage, not the frequency its texts show.
std::string_view unitOf(Param param) {
    if (param == highCutFrequency) return "units:pc";
    const std::u16string_view unit = units[param];
    if (unit == u" dB") return "units:db";
    if (unit == u"%") return "units:pc";
    if (unit == u" Hz") return "units:hz";
    return {};
}

std::string scalePoint(std::string_view label, float value) {
    return "[ rdfs:label " + quoted(label) + " ; rdf:value " + number(value) + " ]";
}

std::string controlPortText(std::uint32_t index, const ControlPort& port) {
    const Param param = port.param;
    const int steps = stepCounts[param];
    std::string t = "        a lv2:InputPort , lv2:ControlPort ;\n";
    t += "        lv2:index " + std::to_string(index) + " ;\n";
    t += "        lv2:symbol " + quoted(port.symbol) + " ;\n";
    // The enable switch says what 1 means: processing.
    t += "        lv2:name " + quoted(param == bypass ? "Enabled" : utf8(labels[param])) + " ;\n";
    t += "        lv2:default " + number(portDefault(param)) + " ;\n";
    t += "        lv2:minimum " + number(portMinimum(param)) + " ;\n";
    t += "        lv2:maximum " + number(portMaximum(param));
    if (param == bypass) {
        t += " ;\n        lv2:designation lv2:enabled ;\n        lv2:portProperty lv2:toggled , lv2:integer";
    } else if (steps == 1) {
        t += " ;\n        lv2:portProperty lv2:toggled , lv2:integer";
    } else if (steps > 1) {
        t += " ;\n        lv2:portProperty lv2:enumeration , lv2:integer ;\n        lv2:scalePoint ";
        for (int s = 0; s <= steps; ++s) {
            const double n = hostNormalized(param, s);
            t += (s ? " ,\n            " : "") + scalePoint(displayText(param, n), portValue(param, n));
        }
    } else if (param == lowCutFrequency || param == highCutFrequency) {
        t += " ;\n        lv2:scalePoint " + scalePoint(displayText(param, 0.0), portValue(param, 0.0));
    }
    if (const std::string_view unit = unitOf(param); !unit.empty())
        t += " ;\n        units:unit " + std::string(unit);
    return t + "\n";
}

struct AudioPortText {
    std::string_view symbol, name, group, designation;
};

std::string pluginText(bool stereo) {
    const std::string self = uri(stereo ? stereoUri : monoUri);
    const std::string groupBase = std::string(stereo ? stereoUri : monoUri);
    const std::string inGroup = uri(groupBase + "-input"), outGroup = uri(groupBase + "-output");
    const std::string_view groupType = stereo ? "pg:StereoGroup" : "pg:MonoGroup";

    // The plug-in's own properties, with its editor (ui:ui) and the preset title its messages carry.
    std::string t = self + "\n    a lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n";
    t += "    doap:name " + quoted(stereo ? stereoName : monoName) + " ;\n";
    t += "    doap:license " + uri(licenceUri) + " ;\n";
    t += "    doap:maintainer " + uri(vendorUrl) + " ;\n";
    // Without a URID map an instance plays, with neither messages nor state.
    t += "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n";
    t += "    lv2:extensionData state:interface ;\n";
    t += "    ui:ui " + uri(uiUri) + " ;\n";
    t += "    patch:readable " + uri(presetTitleUri) + " ;\n";
    t += "    patch:writable " + uri(presetTitleUri) + " ;\n";
    t += "    lv2:port [\n";
    for (std::uint32_t k = 0; k < controlPortCount; ++k)
        t += controlPortText(k, controlPorts[k]) + "    ] , [\n";

    t += "        a lv2:OutputPort , lv2:ControlPort ;\n        lv2:index " + std::to_string(latencyPort) +
         " ;\n        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
         "        lv2:designation lv2:latency ;\n        lv2:portProperty lv2:integer ;\n"
         "        units:unit units:frame\n    ] , [\n";
    t +=
        "        a lv2:InputPort , atom:AtomPort ;\n        lv2:index " + std::to_string(controlInPort) +
        " ;\n        lv2:symbol \"control\" ;\n        lv2:name \"Control\" ;\n"
        "        atom:bufferType atom:Sequence ;\n        atom:supports patch:Message ;\n"
        "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional\n    ] , [\n";
    t += "        a lv2:OutputPort , atom:AtomPort ;\n        lv2:index " + std::to_string(notifyPort) +
         " ;\n        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\" ;\n"
         "        atom:bufferType atom:Sequence ;\n        atom:supports patch:Message ;\n"
         "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional ;\n"
         "        rsz:minimumSize " +
         std::to_string(notifyMinimumBytes) + "\n";

    const std::vector<AudioPortText> audio =
        stereo ? std::vector<AudioPortText>{{"in_l", "Input Left", inGroup, "pg:left"},
                                            {"in_r", "Input Right", inGroup, "pg:right"},
                                            {"out_l", "Output Left", outGroup, "pg:left"},
                                            {"out_r", "Output Right", outGroup, "pg:right"}}
               : std::vector<AudioPortText>{{"in", "Audio Input", inGroup, "pg:center"},
                                            {"out", "Audio Output", outGroup, "pg:center"}};
    const std::size_t inputs = stereo ? 2 : 1;
    for (std::size_t a = 0; a < audio.size(); ++a) {
        t += "    ] , [\n        a lv2:AudioPort , ";
        t += a < inputs ? "lv2:InputPort" : "lv2:OutputPort";
        t += " ;\n        lv2:index " + std::to_string(firstAudioPort + a) + " ;\n";
        t += "        lv2:symbol " + quoted(audio[a].symbol) + " ;\n";
        t += "        lv2:name " + quoted(audio[a].name) + " ;\n";
        t += "        pg:group " + std::string(audio[a].group) + " ;\n";
        t += "        lv2:designation " + std::string(audio[a].designation) + "\n";
    }
    t += "    ] .\n\n";
    t += inGroup + "\n    a " + std::string(groupType) +
         " , pg:InputGroup ;\n    lv2:symbol \"input\" ;\n    rdfs:label \"Input\" .\n\n";
    t += outGroup + "\n    a " + std::string(groupType) +
         " , pg:OutputGroup ;\n    lv2:symbol \"output\" ;\n    rdfs:label \"Output\" .\n\n";
    return t;
}

// The editor: an X11 UI embedded in the host's window, told every control port and the notify port's
// messages of both plug-ins. Idle calls, resizing and the scale factor are used where offered.
std::string uiText() {
    std::string t = uri(uiUri) + "\n    a ui:X11UI ;\n";
    t += "    lv2:requiredFeature ui:parent , urid:map ;\n";
    t += "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , opts:options ;\n";
    t += "    lv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n";
    t += "    opts:supportedOption ui:scaleFactor ;\n";
    t += "    ui:portNotification ";
    bool first = true;
    for (const char* plugin : {stereoUri, monoUri}) {
        for (const ControlPort& port : controlPorts) {
            t += first ? "[\n" : " , [\n";
            t += "        ui:plugin " + uri(plugin) + " ;\n        lv2:symbol " + quoted(port.symbol) +
                 " ;\n        ui:protocol ui:floatProtocol\n    ]";
            first = false;
        }
        t += " , [\n        ui:plugin " + uri(plugin) +
             " ;\n        lv2:symbol \"notify\" ;\n        ui:protocol atom:eventTransfer ;\n"
             "        ui:notifyType atom:Object\n    ]";
    }
    return t + " .\n\n";
}

// The vendor, as the maintainer DOAP expects: a foaf:Person by its schema.
std::string vendorText() {
    return uri(vendorUrl) + "\n    a foaf:Person ;\n    foaf:name " + quoted(vendor) +
           " ;\n    foaf:homepage " + uri(vendorUrl) + " .\n\n";
}

// The state properties the presets (and hosts' saved states) carry, and the parameter the plug-ins'
// messages carry: declared so hosts that watch patch:Set messages know it (a text they may show).
std::string propertiesText() {
    const auto property = [](std::string_view u, std::string_view label, std::string_view comment) {
        return uri(u) + "\n    a rdf:Property ;\n    rdfs:label " + quoted(label) + " ;\n    rdfs:comment " +
               quoted(comment) + " ;\n    rdfs:range atom:Chunk .\n\n";
    };
    return property(stateUri, "state",
                    "The whole state of an instance: its eighteen parameter values and preset title.") +
           property(presetUri, "preset", "A factory preset: the values it sets and its title.") +
           uri(presetTitleUri) +
           "\n    a lv2:Parameter ;\n    rdfs:label \"Preset title\" ;\n    rdfs:comment "
           "\"The name of the preset the editor shows; Presets for none.\" ;\n    rdfs:range atom:String "
           ".\n\n";
}

// A preset's URI: its name in lower case, each run of other characters a single '-'.
std::string presetUriOf(std::u16string_view name) {
    std::string slug;
    for (const char c : utf8(name)) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool upper = c >= 'A' && c <= 'Z';
        if (keep || upper)
            slug += upper ? static_cast<char>(c - 'A' + 'a') : c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return std::string(presetUriBase) + slug;
}

std::string appliesTo() { return "lv2:appliesTo " + uri(stereoUri) + " , " + uri(monoUri); }

std::string presetText(const FactoryPreset& preset) {
    PluginState state;
    for (int i = 0; i < paramCount; ++i) state.values[i] = normal(preset.values[i]);
    state.title = titleOf(preset.name);
    const StateRecord record = encodeState(state);
    // The port values are those of the record's values, which the instance compares them with.
    PluginState stored;
    if (!decodeState(record, stored)) throw std::runtime_error("a preset's record does not read back");

    std::string t = uri(presetUriOf(preset.name)) + "\n    a pset:Preset ;\n    " + appliesTo() + " ;\n";
    t += "    rdfs:label " + quoted(utf8(preset.name)) + " ;\n    lv2:port ";
    bool first = true;
    for (const ControlPort& port : controlPorts) {
        if (!presetSets(port.param)) continue;
        t += first ? "[\n" : " , [\n";
        t += "        lv2:symbol " + quoted(port.symbol) + " ;\n        pset:value " +
             number(portValue(port.param, stored.values[port.param])) + "\n    ]";
        first = false;
    }
    t += " ;\n    state:state [\n        " + uri(presetUri) + " \"" + base64(record) +
         "\"^^xsd:base64Binary\n    ] .\n\n";
    return t;
}

}  // namespace

std::vector<TurtleFile> bundleTurtle(BundleVersion version) {
    const std::string versionText = " ;\n    lv2:minorVersion " + std::to_string(version.minor) +
                                    " ;\n    lv2:microVersion " + std::to_string(version.micro);
    std::string manifest = prefixes;
    for (const char* plugin : {stereoUri, monoUri})
        manifest += uri(plugin) + "\n    a lv2:Plugin ;\n    lv2:binary " + uri(binaryName) +
                    " ;\n    rdfs:seeAlso <vantorix.ttl>" + versionText + " .\n\n";

    std::string presets = prefixes;
    std::set<std::string> seen;
    for (const FactoryPreset& preset : factoryPresets) {
        const std::string presetUriText = presetUriOf(preset.name);
        if (!seen.insert(presetUriText).second)
            throw std::runtime_error("two presets share " + presetUriText);
        manifest += uri(presetUriText) + "\n    a pset:Preset ;\n    " + appliesTo() +
                    " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
        presets += presetText(preset);
    }

    manifest += uri(uiUri) + "\n    a ui:X11UI ;\n    ui:binary " + uri(uiBinaryName) +
                " ;\n    rdfs:seeAlso <vantorix.ttl> .\n\n";
    std::string plugins =
        prefixes + vendorText() + pluginText(true) + pluginText(false) + uiText() + propertiesText();
    return {{"manifest.ttl", manifest}, {"vantorix.ttl", plugins}, {"presets.ttl", presets}};
}

}  // namespace saturate::lv2
