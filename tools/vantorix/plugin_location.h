// Where vantorix finds the plug-in when no --plugin is given: the bundle beside the program (a build
// folder, an unpacked release), the one a package installs beside its bin folder (/usr/bin next to
// /usr/lib/vst3), then the folders Linux hosts scan, user first.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace saturate::cli {

// The places looked at, in order, for a program at `program` with home folder `home` (empty: none).
std::vector<std::filesystem::path> pluginPlaces(const std::filesystem::path& program,
                                                const std::filesystem::path& home);

// The first of `places` that exists, or nullopt.
std::optional<std::filesystem::path> firstExisting(const std::vector<std::filesystem::path>& places);

// This program's own file, or empty when the system does not say.
std::filesystem::path runningProgram();

}  // namespace saturate::cli
