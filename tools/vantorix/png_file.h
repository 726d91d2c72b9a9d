// Writing an editor picture as a PNG file without ever leaving a partial file in its place.
#pragma once

#include <filesystem>

#include "draw/bitmap.h"

namespace saturate::cli {

// Encodes the picture, writes it to `temporary` (beside `output`) and moves it to `output`.
// Throws Failure, with the temporary file removed, when any step fails.
void writePng(const std::filesystem::path& output, const std::filesystem::path& temporary,
              const motion::ui::Bitmap& picture);

}  // namespace saturate::cli
