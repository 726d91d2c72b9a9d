/*
 * Builds the ordered list of places where the plug-in bundle may lie and picks the first that
 * exists, treating a place it cannot examine as absent.
 */
#include "tools/vantorix/plugin_location.h"

#include <system_error>

namespace saturate::cli {

namespace fs = std::filesystem;

namespace {
constexpr char bundleName[] = "VANTORIX.vst3";
}

std::vector<fs::path> pluginPlaces(const fs::path& program, const fs::path& home) {
    std::vector<fs::path> places;
    if (!program.empty()) {
        const fs::path folder = program.parent_path();
        places.push_back(folder / bundleName);
        // The ".." is folded as text, without asking the disk: a program in /usr/bin gives
        // /usr/lib/vst3/VANTORIX.vst3.
        places.push_back((folder / ".." / "lib" / "vst3" / bundleName).lexically_normal());
    }
    if (!home.empty()) places.push_back(home / ".vst3" / bundleName);
    places.push_back(fs::path("/usr/local/lib/vst3") / bundleName);
    places.push_back(fs::path("/usr/lib/vst3") / bundleName);
    return places;
}

std::optional<fs::path> firstExisting(const std::vector<fs::path>& places) {
    for (const auto& place : places) {
        std::error_code error;
        if (fs::exists(place, error)) return place;
    }
    return std::nullopt;
}

fs::path runningProgram() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    // An empty path makes pluginPlaces leave out both places beside the program.
    return error ? fs::path{} : self;
}

}  // namespace saturate::cli
