/*
 * Turns a preset name or file into a ChosenPreset, which carries either parameter values or the
 * saved states of a VST 3 preset, and hands that to a PluginHost. A name is tried first as the
 * file form of a factory name, then against the factory presets, the user presets and the host
 * folders, and the first match wins. Files are told apart by their first bytes rather than their
 * extension. A file that cannot be used raises Failure when it was chosen, but is only noted with
 * its reason while a host folder is being listed.
 */
#include "tools/vantorix/preset_choice.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "params/state_codec.h"
#include "platform/files.h"
#include "platform/preset_folders.h"
#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "presets/user_preset_library.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"
#include "vst3/module/class_ids.h"

namespace saturate::cli {
namespace {

namespace fs = std::filesystem;

// Far above any preset this plug-in or a host writes (under 1 KB), far below what would strain memory.
constexpr std::size_t largestPresetFile = std::size_t{1} << 20;

// A preset found on disk, under the name it is matched and listed by. The contents are not kept,
// so a chosen file is read again.
struct NamedFile {
    std::string name;  // UTF-8
    fs::path file;
};

// The bytes of a file that must be an ordinary file of at most largestPresetFile bytes.
std::vector<std::uint8_t> presetBytes(const fs::path& file) {
    std::error_code error;
    if (!fs::exists(file, error))
        throw Failure("cannot read the preset file '" + file.string() + "': there is no such file");
    // One byte more than the limit is asked for: a count of 1048577 shows that the file is too
    // large, while a file of exactly 1048576 bytes is accepted.
    std::vector<std::uint8_t> bytes(largestPresetFile + 1);
    const auto count = platform::readFileStart(file, bytes);
    if (!count)
        throw Failure("cannot read the preset file '" + file.string() + "': it is not a readable file");
    if (*count > largestPresetFile)
        throw Failure("'" + file.string() + "' is not a preset file: it is larger than 1 MiB");
    bytes.resize(*count);
    return bytes;
}

// The size test comes first, so an empty or short file is never indexed past its end. User presets
// also begin with "VS", and the third byte, 'T' or 'P', tells the two kinds apart.
bool startsAsVstPreset(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'V' && bytes[1] == 'S' && bytes[2] == 'T' && bytes[3] == '3';
}

// A VST 3 preset file checked as far as it can be without the plug-in: its structure, that it is
// for this plug-in's processor and that it has a component state. Empty with `why` set otherwise.
std::optional<ChosenPreset> vstPresetFile(const fs::path& file, std::span<const std::uint8_t> bytes,
                                          std::string& why) {
    VstPresetReading reading = readVstPreset(bytes);
    if (!reading.preset) {
        // The reason is worded to follow a subject: presetFile puts the quoted path before it,
        // listPresets the word "it".
        why = "is not a usable VST 3 preset: " + std::string(describe(reading.fault));
        return std::nullopt;
    }
    VstPreset& preset = *reading.preset;
    if (!sameClassId(preset.classId, identity::component)) {
        why = "is a VST 3 preset for another plug-in: its class ID is " + preset.classId +
              ", VANTORIX's is " + classIdText(identity::component);
        return std::nullopt;
    }
    // loadChosenPreset dereferences this chunk without testing it, so a preset lacking one must be
    // refused here.
    if (!preset.chunk(componentChunk)) {
        why = "is a VST 3 preset without the plug-in's component state (no Comp chunk)";
        return std::nullopt;
    }
    // The file's own name is the fallback; a Name in the preset's meta information replaces it
    // unless it is blank. Trimming only decides whether it is blank, and the title keeps the text
    // as stored.
    std::u16string title = platform::displayName(file.stem());
    if (const PresetChunk* info = preset.chunk(metaInfoChunk)) {
        const auto name = metaInfoValue(std::string(info->bytes.begin(), info->bytes.end()), "Name");
        if (name && !trim(*name).empty()) title = toUtf16(*name);
    }
    return ChosenPreset{std::move(title), std::nullopt, std::move(preset), file};
}

// Fills exactly one of the two payloads: `states` for a VST 3 preset, `values` for a user preset.
// A file that begins as a VST 3 preset but proves unusable is refused at once, without being tried
// as a user preset.
ChosenPreset presetFile(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = presetBytes(file);
    if (startsAsVstPreset(bytes)) {
        std::string why;
        auto preset = vstPresetFile(file, bytes, why);
        if (!preset) throw Failure("'" + file.string() + "' " + why);
        return std::move(*preset);
    }
    // Decoding starts from the defaults, so any parameter the decoder does not set keeps its
    // default value.
    ParamSet values = defaults;
    if (!decodeUserPreset(bytes, values))
        throw Failure(
            "'" + file.string() +
            "' is not a VANTORIX user preset nor a VST 3 preset: a user preset file is 40 to 80 bytes "
            "beginning with VSPSET0 and a version digit, as the plug-in's editor saves it "
            "(.vantorixpreset); a VST 3 preset file begins with VST3 (.vstpreset)");
    return {platform::displayName(file.stem()), values, std::nullopt, file};
}

// A factory preset's name as its ".vstpreset" file is named, which hosts show: "Drums - Round Bus".
std::u16string factoryFileForm(std::u16string_view presetName) {
    // The result of presetFileName must end with the extension, whose ten characters are cut off:
    // the 27 characters of "Drums - Round Bus.vstpreset" become the 17 of "Drums - Round Bus".
    std::u16string file = presetFileName(presetName);
    return file.substr(0, file.size() - std::u16string_view(u".vstpreset").size());
}

// A preset file that holds exactly what the factory preset's installed file holds: its name and
// the processor's state of a new instance with the preset applied.
bool isFactoryFile(const ChosenPreset& chosen, const FactoryPreset& preset) {
    // Unlike the lookups by name, this comparison of titles respects case. A user preset file has
    // no states and so never counts as the factory file.
    if (!chosen.states || chosen.title != preset.name) return false;
    const PresetChunk* component = chosen.states->chunk(componentChunk);
    const auto block = encodeParamBlock(preset.values);
    return component &&
           std::equal(component->bytes.begin(), component->bytes.end(), block.begin(), block.end());
}

// An empty folder path means there is no per-user data folder and gives an empty list.
std::vector<NamedFile> userPresets(const fs::path& folder) {
    std::vector<NamedFile> found;
    if (folder.empty()) return found;
    for (const fs::path& file : listedUserPresets(folder))
        found.push_back({toUtf8(platform::displayName(file.stem())), file});
    return found;
}

// What one host folder holds. `exists` lets listPresets tell a missing folder from one without
// presets.
struct HostFolderListing {
    platform::HostPresetFolder folder;
    bool exists = false;
    std::vector<NamedFile> presets;                     // sorted by name
    std::vector<std::pair<fs::path, std::string>> bad;  // ".vstpreset" files that cannot be used
};

// The ".vstpreset" files in a host folder and its subfolders that are this plug-in's presets.
HostFolderListing listHostFolder(const platform::HostPresetFolder& folder) {
    HostFolderListing listing{folder, false, {}, {}};
    std::error_code error;
    listing.exists = fs::is_directory(folder.path, error);
    if (!listing.exists) return listing;
    auto it =
        fs::recursive_directory_iterator(folder.path, fs::directory_options::skip_permission_denied, error);
    // it.increment sets `error` afresh before the condition reads it. A file whose type cannot be
    // determined is therefore just skipped, while a failure to move on ends the scan with what was
    // found so far.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& file = it->path();
        if (!sameIgnoringCase(file.extension().string(), ".vstpreset") || !it->is_regular_file(error))
            continue;
        std::vector<std::uint8_t> bytes(largestPresetFile + 1);
        const auto count = platform::readFileStart(file, bytes);
        // This reason stands only when reading fails; otherwise vstPresetFile or the size branch
        // replaces it.
        std::string why = "cannot be read";
        if (count && *count <= largestPresetFile) {
            bytes.resize(*count);
            // Called directly instead of through presetFile, because one bad file must not throw
            // and end the listing. Only the title is kept from the result.
            if (auto preset = vstPresetFile(file, bytes, why)) {
                listing.presets.push_back({toUtf8(preset->title), file});
                continue;
            }
        } else if (count) {
            why = "is larger than 1 MiB";
        }
        listing.bad.emplace_back(file, why);
    }
    std::sort(listing.presets.begin(), listing.presets.end(),
              [](const NamedFile& a, const NamedFile& b) { return a.file < b.file; });
    return listing;
}

// Keeps the order the platform gives the folders in, so when two of them hold the same name,
// choosePreset takes the one from the earlier folder.
std::vector<HostFolderListing> hostFolders() {
    std::vector<HostFolderListing> listings;
    for (const platform::HostPresetFolder& folder : platform::hostPresetFolders(
             fileSafeName(toUtf16(identity::vendor), u'_'), fileSafeName(toUtf16(identity::name), u'_')))
        listings.push_back(listHostFolder(folder));
    return listings;
}

ChosenPreset factoryChoice(const FactoryPreset& p) { return {std::u16string(p.name), p.values, {}, {}}; }

// Reads the file only once it has been picked, so a file that has vanished or become unreadable
// since the listing ends in a Failure.
ChosenPreset userChoice(const NamedFile& p) {
    ParamSet values = defaults;
    if (!loadUserPreset(p.file, values))
        throw Failure("cannot read the user preset '" + p.file.string() + "'");
    return {toUtf16(p.name), values, {}, p.file};
}

// A factory preset named as hosts show its installed file ("Drums - Round Bus"), when that name
// means nothing else: a user preset or a host's .vstpreset of that name, other than the installed
// factory file itself, makes the name ambiguous, and it is refused with every meaning it has.
std::optional<ChosenPreset> factoryByFileForm(const std::string& name) {
    // Only names that differ from their file form, apart from case, are considered. A name that is
    // the same in both forms is left to the ordinary search in choosePreset, where the factory
    // preset wins without a check for ambiguity.
    const auto aliased =
        std::find_if(factoryPresets.begin(), factoryPresets.end(), [&](const FactoryPreset& p) {
            return !sameIgnoringCase(toUtf8(p.name), name) &&
                   sameIgnoringCase(toUtf8(factoryFileForm(p.name)), name);
        });
    if (aliased == factoryPresets.end()) return std::nullopt;
    std::vector<std::string> meanings{"the factory preset " + quote(toUtf8(aliased->name))};
    for (const NamedFile& p : userPresets(userPresetDirectory()))
        if (sameIgnoringCase(p.name, name)) meanings.push_back("the user preset " + quote(p.file.string()));
    for (const HostFolderListing& listing : hostFolders())
        for (const NamedFile& p : listing.presets) {
            // A host file counts under its title as well as under its file name, so a file renamed
            // on disk can still make the name ambiguous.
            if (!sameIgnoringCase(p.name, name) &&
                !sameIgnoringCase(toUtf8(platform::displayName(p.file.stem())), name))
                continue;
            // The listing kept no states, so the file is read again to compare them. Without this
            // exception, the installed factory file alone would make its own name ambiguous.
            if (!isFactoryFile(presetFile(p.file), *aliased)) meanings.push_back(quote(p.file.string()));
        }
    // The list starts with the factory preset itself, so a size of one means that nothing else
    // bears the name.
    if (meanings.size() > 1)
        throw Failure("the preset name '" + name + "' is ambiguous: it names " + joined(meanings, " and ") +
                      ". Name the factory preset as " + quote(toUtf8(aliased->name)) +
                      ", or give the file with --preset-file FILE");
    return factoryChoice(*aliased);
}

}  // namespace

std::optional<ChosenPreset> choosePreset(const std::optional<std::string>& name,
                                         const std::optional<fs::path>& file) {
    if (name && file)
        throw Failure("give either --preset or --preset-file, not both\nsee: vantorix --help", exitUsage);
    if (file) return presetFile(*file);
    if (!name) return std::nullopt;
    // This has to run before the searches below: they would silently take a user preset of the
    // same name, where this call refuses the name as ambiguous.
    if (auto aliased = factoryByFileForm(*name)) return aliased;

    // Collected along the way for the final message. The list is complete whenever it is used,
    // since a match returns early.
    std::vector<std::string> names;
    for (const FactoryPreset& p : factoryPresets) {
        if (sameIgnoringCase(toUtf8(p.name), *name)) return factoryChoice(p);
        names.push_back(quote(toUtf8(p.name)));
    }
    for (const NamedFile& p : userPresets(userPresetDirectory())) {
        if (sameIgnoringCase(p.name, *name)) return userChoice(p);
        names.push_back(quote(p.name) + " (user)");
    }
    for (const HostFolderListing& listing : hostFolders())
        for (const NamedFile& p : listing.presets) {
            if (sameIgnoringCase(p.name, *name)) return presetFile(p.file);
            names.push_back(quote(p.name) + " (.vstpreset)");
        }
    throw Failure(
        "unknown preset '" + *name + "'. The presets are: " + joined(names) +
        ". A factory preset can also be named as hosts show its file, for example 'Drums - Round Bus'. "
        "A preset file can be given with --preset-file FILE");
}

// Expects `values` or `states` to be set, as choosePreset ensures; `states` is dereferenced
// without a test when there are no values.
void loadChosenPreset(PluginHost& host, const ChosenPreset& preset) {
    if (preset.values) {
        host.loadPreset(*preset.values, preset.title);
        return;
    }
    const VstPreset& states = *preset.states;
    // vstPresetFile compared the ID with the one built into this program. This compares it with
    // the plug-in actually loaded, which may be a different module.
    if (!sameClassId(states.classId, host.componentClassId()))
        throw Failure("'" + preset.file.string() +
                      "' is a VST 3 preset for another plug-in: its class ID is " + states.classId +
                      ", the plug-in's is " + classIdText(host.componentClassId()));
    // The controller's state is optional: without that chunk, the host is given nullopt and the
    // title chosen above.
    const PresetChunk* edit = states.chunk(controllerChunk);
    try {
        host.loadStates(states.chunk(componentChunk)->bytes,
                        edit ? std::optional<std::span<const std::uint8_t>>(edit->bytes) : std::nullopt,
                        preset.title);
    } catch (const Failure& failure) {
        // The host's message does not know which file the states came from, so the path is added
        // here.
        throw Failure("'" + preset.file.string() + "' cannot be loaded: " + failure.what());
    }
}

// Missing folders and skipped files are part of the report, not errors, so the result is 0 even
// then.
int listPresets() {
    std::printf("factory presets (%zu)\n", factoryPresets.size());
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
        std::printf("  %2zu  %s\n", i, toUtf8(factoryPresets[i].name).c_str());
    const fs::path folder = userPresetDirectory();
    std::error_code error;
    // The empty path is tested before the disk is asked, so that an absent data folder setting is
    // reported as such and not as a missing folder with a blank name.
    if (folder.empty()) {
        std::printf("\nuser presets: none (no per-user data folder: HOME, XDG_DATA_HOME and LOCALAPPDATA are "
                    "unset)\n");
    } else if (!fs::is_directory(folder, error)) {
        std::printf("\nuser presets: none (the folder %s does not exist)\n", folder.c_str());
    } else {
        const std::vector<NamedFile> found = userPresets(folder);
        std::printf("\nuser presets in %s (%zu)\n", folder.c_str(), found.size());
        for (const NamedFile& p : found) std::printf("  %s\n", p.name.c_str());
    }
    for (const HostFolderListing& listing : hostFolders()) {
        const char* kind = listing.folder.user ? "user folder" : "system folder";
        if (!listing.exists) {
            std::printf("\nVST 3 presets (.vstpreset), %s %s: none (the folder does not exist)\n", kind,
                        listing.folder.path.c_str());
            continue;
        }
        std::printf("\nVST 3 presets (.vstpreset), %s %s (%zu)\n", kind, listing.folder.path.c_str(),
                    listing.presets.size());
        // The path within the folder is printed beside the title, because the title can come from
        // inside the file and several files may share one.
        for (const NamedFile& p : listing.presets)
            std::printf("  %s  [%s]\n", p.name.c_str(),
                        p.file.lexically_relative(listing.folder.path).c_str());
        for (const auto& [file, why] : listing.bad)
            std::printf("  skipped %s: it %s\n", file.lexically_relative(listing.folder.path).c_str(),
                        why.c_str());
    }
    return 0;
}

}  // namespace saturate::cli
