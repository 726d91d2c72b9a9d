# Fails when a source file includes what its layer must not: a file of the format-neutral core
# (CORE_FOLDERS) a header of a plug-in format's door or of a plug-in SDK (vst3/, lv2/), or one door
# the other. Every include must point down, from a door into the core, never up or across.
#   cmake -DSOURCE_DIR=DIR "-DCORE_FOLDERS=params;dsp;..." [-DSTAMP=FILE] -P cmake/core_includes.cmake
cmake_minimum_required(VERSION 3.25)

set(rules "")
foreach(folder IN LISTS CORE_FOLDERS)
  list(APPEND rules "${folder}|vst3|lv2")
endforeach()
list(APPEND rules "vst3|lv2" "lv2|vst3")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND faults "  ${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" listed)
  message(FATAL_ERROR "Includes that point from the core up into a door, or from one door into the other:\n${listed}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
