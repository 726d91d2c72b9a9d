/*
 * Turns the host's current settings into one preset file in two stages. checkPresetOutput looks
 * only at the path, so it needs no plug-in; exportPreset then collects both halves' states, packs
 * them with the meta info into one run of bytes and puts that in place through a temporary file.
 */
#include "tools/vantorix/preset_export.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "platform/files.h"
#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"
#include "vst3/module/class_ids.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate::cli {

namespace fs = std::filesystem;

void checkPresetOutput(const fs::path& output) {
    if (!sameIgnoringCase(output.extension().string(), ".vstpreset"))
        throw Failure("the preset file's name must end in .vstpreset, as hosts look for it: '" +
                          output.string() + "'\nsee: vantorix --help",
                      exitUsage);
    // The overloads taking an error_code do not throw: a path that cannot be examined counts as no
    // directory.
    std::error_code error;
    // A bare name such as a.vstpreset has an empty parent path, which means the current folder.
    const fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    if (!fs::is_directory(folder, error))
        throw Failure("cannot write '" + output.string() + "': the folder " + folder.string() +
                      " does not exist");
    if (fs::is_directory(output, error))
        throw Failure("cannot write '" + output.string() + "': it is a folder");
}

void exportPreset(PluginHost& host, std::u16string_view name, const fs::path& output) {
    // The processor takes the values with its first process call, as in a host.
    host.start({48000.0, 2, false, 512});
    const std::vector<std::uint8_t> component = host.componentState();
    host.stop();
    const std::vector<std::uint8_t> edit = host.controllerState();
    const std::string info = presetMetaInfo(name, identity::name, identity::componentSubCategories);
    const std::vector<std::uint8_t> bytes = encodeVstPreset(
        host.componentClassId(), {{componentChunk, component},
                                  {controllerChunk, edit},
                                  {metaInfoChunk, std::vector<std::uint8_t>(info.begin(), info.end())}});

    // The process ID keeps two simultaneous exports apart: process 4242 writes
    // a.vstpreset.tmp-4242. In the target's own folder the move needs no copy between file
    // systems.
    const fs::path temporary = fs::path(output) += ".tmp-" + std::to_string(::getpid());
    platform::OutputFile file = platform::createNewFile(temporary);
    if (!file) throw Failure("cannot write '" + output.string() + "': cannot create a file beside it");
    // Closing counts as part of writing, since a system may report a failed write only then.
    const bool written =
        platform::writeAll(file, bytes) && platform::flushFile(file) && platform::closeFile(file);
    if (!written || !platform::moveFile(temporary, output, true)) {
        platform::closeFile(file);
        platform::removeFile(temporary);
        throw Failure("cannot write '" + output.string() + "'");
    }
}

}  // namespace saturate::cli
