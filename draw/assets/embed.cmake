# Writes a C++ source that defines `FUNCTION()` in motion::ui::assets as the bytes of INPUT.
# Run as: cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -P embed.cmake
# Only CMake itself is needed, so the cross-build embeds the same way as the native one.
foreach(variable INPUT OUTPUT FUNCTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "embed.cmake: ${variable} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "embed.cmake: ${INPUT} is empty")
endif()
math(EXPR size "${digits} / 2")

# 24 bytes to a line, each as 0xNN.
string(REPEAT "[0-9a-f]" 48 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from ${name} by embed.cmake; do not edit.
#include \"draw/assets/assets.h\"

namespace motion::ui::assets {
namespace {
constexpr std::uint8_t bytes[${size}] = {
${bytes}};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return bytes; }

}  // namespace motion::ui::assets
")
# Rewritten only when the text changed, so an unchanged blob recompiles nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
