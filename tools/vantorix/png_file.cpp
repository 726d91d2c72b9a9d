/*
 * Encodes the picture in memory, then writes a temporary file and renames it over the output, so a
 * failed step leaves an earlier output as it was.
 */
#include "tools/vantorix/png_file.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/vantorix/failure.h"

namespace saturate::cli {

namespace fs = std::filesystem;

void writePng(const fs::path& output, const fs::path& temporary, const motion::ui::Bitmap& picture) {
    const std::vector<std::uint8_t> png = motion::ui::encodePng(picture);
    if (png.empty()) throw Failure("cannot encode the editor's picture as PNG");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Closing flushes buffered bytes, which can still fail on a full disk, so it comes before
        // the one check that also covers opening and writing.
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw Failure("cannot write '" + output.string() + "'");
        }
    }
    std::error_code error;
    fs::rename(temporary, output, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw Failure("cannot write '" + output.string() + "': " + error.message());
    }
}

}  // namespace saturate::cli
