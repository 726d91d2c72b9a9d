// vantorix-factory-presets OUTDIR: writes the eighteen factory presets as ".vstpreset" files
// directly into OUTDIR (created if missing), the folder hosts scan for the plug-in's presets.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/factory-presets/factory_preset_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantorix-factory-presets OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        for (const saturate::PresetFile& file : saturate::factoryPresetFiles()) {
            const std::filesystem::path path = folder / std::filesystem::path(file.fileName);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            out.close();
            if (!out) {
                std::fprintf(stderr, "vantorix-factory-presets: cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantorix-factory-presets: %s\n", e.what());
        return 1;
    }
    return 0;
}
