# Release files a user installs without building, written by `cmake --build <build> --target package`:
#   Linux:   VANTORIX-<version>-linux-x86_64.tar.gz (unpack and run install.sh) and
#            vantorix_<version>_amd64.deb (system-wide, its Depends computed by dpkg-shlibdeps);
#   Windows: VANTORIX-<version>-windows-x86_64-setup.exe (an installer made with makensis, from
#            Debian's package nsis) and VANTORIX-<version>-windows-x86_64.zip (copied by hand).
# Each file is one install component of its own, left out of a plain `cmake --install`, so the
# install rules for a developer's machine (CMakeLists.txt) and those of the release files never mix.
# The version in the file names is the project's; the factory reports its classes' own version.
#
# Every release file carries the terms: LICENSE.txt (GPL-3.0-or-later), LICENSE-GPL-3.txt (the
# licence's text, copied from the system's /usr/share/common-licenses/GPL-3 when the files are
# written; the package step stops when it is missing) and the embedded fonts' licences, also in the
# bundle's Contents/Resources; Windows files have Windows line ends. The Debian package has them in
# its copyright file instead, which refers to the system's copy of the GPL, as Debian's policy asks.

set(VANTORIX_PACKAGE_FILES "")
# The maintainer's address is under the maker's web address, which the factory reports
# (vst3/module/class_ids.h).
set(VANTORIX_MAINTAINER "DUNVESK <packages@dunvesk.example>")
set(VANTORIX_HOMEPAGE "https://dunvesk.example")
set(VANTORIX_GPL_TEXT /usr/share/common-licenses/GPL-3)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

if(VANTORIX_SANITIZE)
  message(STATUS "No release files from a sanitizer build")
  return()
endif()
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "No release files: this cross build cannot write the factory presets (no emulator)")
  return()
endif()

# The licence notice and the fonts' licences as the release files hold them: Windows line ends for
# Windows.
set(text_licences ${packaging}/LICENSE.txt ${VANTORIX_ASSET_LICENCES})
if(WIN32)
  set(crlf ON)
  set(copies "")
  foreach(input IN LISTS text_licences)
    get_filename_component(name "${input}" NAME)
    file(READ "${input}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${generated}/crlf/${name}" "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
    list(APPEND copies "${generated}/crlf/${name}")
  endforeach()
  set(text_licences ${copies})
else()
  set(crlf OFF)
endif()

# A step of the install that the install rules cannot express (packaging/package-step.cmake).
function(vantorix_package_step component step source target)
  install(CODE "set(vantorix_step ${step})
set(vantorix_source \"${source}\")
set(vantorix_target \"${target}\")
set(vantorix_crlf ${crlf})
set(vantorix_version ${ARGN})
include(\"${packaging}/package-step.cmake\")" COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# LICENSE.txt, LICENSE-GPL-3.txt and the fonts' licences into `destination`.
function(vantorix_package_licences component destination)
  install(FILES ${text_licences} DESTINATION "${destination}" COMPONENT ${component} EXCLUDE_FROM_ALL)
  vantorix_package_step(${component} licence "${VANTORIX_GPL_TEXT}" "${destination}/LICENSE-GPL-3.txt")
endfunction()

# The bundle folder under `destination`: its resources as built (the licences apart), the module
# itself as a target, so that CPack strips it, and the licences in Contents/Resources, so that an
# installed bundle carries its terms (only the fonts' licences with `FONT_LICENCES_ONLY`).
function(vantorix_package_bundle component destination arch)
  cmake_parse_arguments(PARSE_ARGV 3 option "FONT_LICENCES_ONLY" "" "")
  set(resources "${destination}/VANTORIX.vst3/Contents/Resources")
  install(DIRECTORY ${VANTORIX_BUNDLE} DESTINATION "${destination}" USE_SOURCE_PERMISSIONS
    COMPONENT ${component} EXCLUDE_FROM_ALL PATTERN "${arch}" EXCLUDE PATTERN "LICENSE*.txt" EXCLUDE)
  install(TARGETS VANTORIX LIBRARY DESTINATION "${destination}/VANTORIX.vst3/Contents/${arch}"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  if(option_FONT_LICENCES_ONLY)
    install(FILES ${VANTORIX_ASSET_LICENCES} DESTINATION "${resources}" COMPONENT ${component} EXCLUDE_FROM_ALL)
  else()
    vantorix_package_licences(${component} "${resources}")
  endif()
endfunction()

# The LV2 bundle under `destination`: its Turtle files as written, its libraries as targets (so that
# CPack strips them) and the fonts' licences.
function(vantorix_package_lv2 component destination)
  install(DIRECTORY ${VANTORIX_LV2_BUNDLE} DESTINATION "${destination}" COMPONENT ${component} EXCLUDE_FROM_ALL
    FILES_MATCHING PATTERN "*.ttl")
  install(TARGETS ${VANTORIX_LV2_TARGETS} LIBRARY DESTINATION "${destination}/VANTORIX.lv2"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${VANTORIX_ASSET_LICENCES} DESTINATION "${destination}/VANTORIX.lv2"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

function(vantorix_package_presets component destination)
  install(DIRECTORY ${VANTORIX_FACTORY_PRESET_DIR}/ DESTINATION "${destination}"
    COMPONENT ${component} EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.vstpreset")
endfunction()

set(CPACK_PACKAGE_NAME VANTORIX)
set(CPACK_PACKAGE_VENDOR DUNVESK)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiband saturation audio effect (VST 3 and LV2 plug-in)")
set(CPACK_PACKAGE_CONTACT "${VANTORIX_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VANTORIX_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
# Picks the component of the generator that runs (packaging/cpack-generators.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${packaging}/cpack-generators.cmake)

set(VERSION ${PROJECT_VERSION})
set(PRESET_SUBFOLDER ${VANTORIX_PRESET_SUBFOLDER})
if(WIN32)
  set(top VANTORIX-${PROJECT_VERSION}-windows-x86_64)
  configure_file(${packaging}/INSTALL-windows.txt.in ${generated}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_FILE_NAME ${top})

  # The installer: for every user, the bundle in the system's VST 3 folder and the presets in the
  # VST 3 preset folder of all users; its uninstaller and the licences in Program Files.
  find_program(VANTORIX_MAKENSIS makensis)
  if(VANTORIX_MAKENSIS)
    vantorix_package_bundle(installer bundle x86_64-win)
    vantorix_package_presets(installer presets)
    vantorix_package_licences(installer program)
    list(PREPEND CPACK_GENERATOR External)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${packaging}/windows/make-installer.cmake)
    set(CPACK_VANTORIX_MAKENSIS ${VANTORIX_MAKENSIS})
    set(CPACK_VANTORIX_NSIS_SCRIPT ${packaging}/windows/installer.nsi)
    set(CPACK_VANTORIX_INSTALLER ${top}-setup.exe)
    set(CPACK_VANTORIX_PRESET_SUBFOLDER ${VANTORIX_PRESET_SUBFOLDER})
    set(CPACK_VANTORIX_HOMEPAGE ${VANTORIX_HOMEPAGE})
    list(APPEND VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/${top}-setup.exe)
  else()
    message(STATUS "No Windows installer: makensis (Debian package nsis) not found")
  endif()

  # The zip, for installing by hand.
  vantorix_package_bundle(zip ${top} x86_64-win)
  vantorix_package_presets(zip "${top}/VST3 Presets/${VANTORIX_PRESET_SUBFOLDER}")
  vantorix_package_licences(zip ${top})
  install(FILES ${generated}/INSTALL.txt DESTINATION ${top} COMPONENT zip EXCLUDE_FROM_ALL)
  list(APPEND VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/${top}.zip)
else()
  # The archive: one folder holding everything, with the script that installs it.
  set(top VANTORIX-${PROJECT_VERSION}-linux-x86_64)
  configure_file(${packaging}/vantorix.1 ${generated}/vantorix.1 @ONLY)
  vantorix_package_bundle(archive ${top} x86_64-linux)
  vantorix_package_lv2(archive ${top})
  vantorix_package_presets(archive ${top}/presets)
  install(TARGETS vantorix RUNTIME DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${generated}/vantorix.1 DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  vantorix_package_licences(archive ${top})
  configure_file(${packaging}/INSTALL-linux.txt.in ${generated}/INSTALL.txt @ONLY)
  install(FILES ${generated}/INSTALL.txt DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  configure_file(${packaging}/install.sh ${generated}/install.sh @ONLY)
  install(PROGRAMS ${generated}/install.sh DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_ARCHIVE_FILE_NAME ${top})
  set(VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/${top}.tar.gz)

  # The Debian package: the system's folders under /usr.
  # CPack finds the binaries to give dpkg-shlibdeps with `file`.
  find_program(VANTORIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(VANTORIX_FILE_COMMAND file)
  find_program(VANTORIX_GZIP gzip)
  if(VANTORIX_DPKG_SHLIBDEPS AND VANTORIX_FILE_COMMAND AND VANTORIX_GZIP)
    vantorix_package_bundle(deb lib/vst3 x86_64-linux FONT_LICENCES_ONLY)
    vantorix_package_lv2(deb lib/lv2)
    vantorix_package_presets(deb "share/vst3/presets/${VANTORIX_PRESET_SUBFOLDER}")
    install(TARGETS vantorix RUNTIME DESTINATION bin COMPONENT deb EXCLUDE_FROM_ALL)

    # Where Debian looks for a package's terms: every licence of what it holds, in the
    # machine-readable format; the GPL's text is the system's.
    set(notes "")
    set(ofl "")
    foreach(input IN LISTS VANTORIX_ASSET_LICENCES)
      file(READ "${input}" text)
      string(FIND "${text}" "These fonts are licensed" split)
      string(SUBSTRING "${text}" 0 ${split} note)
      string(STRIP "${note}" note)
      string(APPEND notes "${note}\n")
      string(FIND "${text}" "PREAMBLE" split)
      string(SUBSTRING "${text}" ${split} -1 ofl)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
    endforeach()
    foreach(paragraph notes ofl)
      string(STRIP "${${paragraph}}" text)
      string(REPLACE "\n" "\n " text " ${text}")
      string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
      string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
      set(${paragraph} "${text}")
    endforeach()
    set(VANTORIX_FONT_NOTES "${notes}")
    set(VANTORIX_OFL_TEXT "${ofl}")
    configure_file(${packaging}/debian/copyright.in ${generated}/copyright @ONLY)
    install(FILES ${generated}/copyright DESTINATION share/doc/vantorix COMPONENT deb EXCLUDE_FROM_ALL)
    # The changelog (its first entry must be this version) and the manual page, compressed.
    vantorix_package_step(deb gzip ${packaging}/debian/changelog share/doc/vantorix/changelog.gz
      ${PROJECT_VERSION})
    vantorix_package_step(deb gzip ${generated}/vantorix.1 share/man/man1/vantorix.1.gz)

    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_PACKAGE_NAME vantorix)
    set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
    set(CPACK_DEBIAN_FILE_NAME vantorix_${PROJECT_VERSION}_amd64.deb)
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTORIX_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTORIX_HOMEPAGE}")
    # The long description (lines of at most 80 characters), after the synopsis
    # (CPACK_PACKAGE_DESCRIPTION_SUMMARY).
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VANTORIX drives the input into a blend of seven soft-clipping voicings at 1x
to 8x oversampling. Only what the saturation adds is tilted, boosted, weighted
per band (below 220 Hz, 220 Hz to 3 kHz, above 3 kHz) and filtered, then added
back to the untouched dry signal; the latency is 111 samples at every setting.

The package installs the plug-in for VST 3 hosts (in /usr/lib/vst3, with its 18
factory presets, which hosts list in their preset browsers) and for LV2 hosts
(in /usr/lib/lv2, presets included), and the vantorix command, which renders
audio files through the plug-in as a host does.")
    # Depends: what the module and vantorix link, as dpkg-shlibdeps finds it.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
    list(APPEND VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/vantorix_${PROJECT_VERSION}_amd64.deb)
  else()
    message(STATUS "No Debian package: dpkg-shlibdeps (package dpkg-dev), file or gzip not found")
  endif()
endif()

include(CPack)
