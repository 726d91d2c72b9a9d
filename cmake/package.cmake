# Release files a user installs without building, written by `cmake --build <build> --target package`:
#   Linux:   VANTORIX-<version>-linux-x86_64.tar.gz (unpack and run install.sh) and
#            vantorix_<version>_amd64.deb (system-wide, its Depends computed by dpkg-shlibdeps);
#   Windows: VANTORIX-<version>-windows-x86_64.zip.
# Each file is one install component of its own, left out of a plain `cmake --install`, so the
# install rules for a developer's machine (CMakeLists.txt) and those of the release files never mix.
# The version in the file names is the project's; the factory reports its classes' own version.

set(VANTORIX_PACKAGE_FILES "")
set(licence_files ${VANTORIX_ASSET_LICENCES} ${PROJECT_SOURCE_DIR}/packaging/LICENSE.txt)

# The bundle folder under `destination`: its resources as built, the module itself as a target, so
# that CPack strips it.
function(vantorix_package_bundle component destination arch)
  install(DIRECTORY ${VANTORIX_BUNDLE} DESTINATION "${destination}" USE_SOURCE_PERMISSIONS
    COMPONENT ${component} EXCLUDE_FROM_ALL PATTERN "${arch}" EXCLUDE)
  install(TARGETS VANTORIX LIBRARY DESTINATION "${destination}/VANTORIX.vst3/Contents/${arch}"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

function(vantorix_package_presets component destination)
  install(DIRECTORY ${VANTORIX_FACTORY_PRESET_DIR}/ DESTINATION "${destination}"
    COMPONENT ${component} EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.vstpreset")
endfunction()

if(VANTORIX_SANITIZE)
  message(STATUS "No release files from a sanitizer build")
  return()
endif()
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "No release files: this cross build cannot write the factory presets (no emulator)")
  return()
endif()

set(CPACK_PACKAGE_NAME VANTORIX)
set(CPACK_PACKAGE_VENDOR DUNVESK)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VANTORIX multiband saturation, a VST 3 plug-in")
set(CPACK_PACKAGE_DESCRIPTION "The input is driven into a blend of seven soft-clipping voicings at 1x to 8x
oversampling; only what the saturation adds is tilted, boosted, weighted per band and filtered, then
added back to the untouched dry signal. With the vantorix command, which renders audio files through
the plug-in.")
set(CPACK_PACKAGE_CONTACT "DUNVESK")
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
# Picks the component of the generator that runs (packaging/cpack-generators.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack-generators.cmake)

set(VERSION ${PROJECT_VERSION})
set(PRESET_SUBFOLDER ${VANTORIX_PRESET_SUBFOLDER})
if(WIN32)
  set(top VANTORIX-${PROJECT_VERSION}-windows-x86_64)
  vantorix_package_bundle(zip ${top} x86_64-win)
  vantorix_package_presets(zip "${top}/VST3 Presets/${VANTORIX_PRESET_SUBFOLDER}")
  install(FILES ${licence_files} DESTINATION ${top} COMPONENT zip EXCLUDE_FROM_ALL)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL-windows.txt.in ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt DESTINATION ${top} COMPONENT zip EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_FILE_NAME ${top})
  set(VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/${top}.zip)
else()
  # The archive: one folder holding everything, with the script that installs it.
  set(top VANTORIX-${PROJECT_VERSION}-linux-x86_64)
  vantorix_package_bundle(archive ${top} x86_64-linux)
  vantorix_package_presets(archive ${top}/presets)
  install(TARGETS vantorix RUNTIME DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES ${licence_files} DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL-linux.txt.in ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/install.sh ${CMAKE_BINARY_DIR}/packaging/install.sh @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/install.sh DESTINATION ${top} COMPONENT archive EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_ARCHIVE_FILE_NAME ${top})
  set(VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/${top}.tar.gz)

  # The Debian package: the system's folders under /usr.
  # CPack finds the binaries to give dpkg-shlibdeps with `file`.
  find_program(VANTORIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(VANTORIX_FILE_COMMAND file)
  if(VANTORIX_DPKG_SHLIBDEPS AND VANTORIX_FILE_COMMAND)
    vantorix_package_bundle(deb lib/vst3 x86_64-linux)
    vantorix_package_presets(deb "share/vst3/presets/${VANTORIX_PRESET_SUBFOLDER}")
    install(TARGETS vantorix RUNTIME DESTINATION bin COMPONENT deb EXCLUDE_FROM_ALL)
    install(FILES ${licence_files} DESTINATION share/doc/vantorix COMPONENT deb EXCLUDE_FROM_ALL)
    # Where Debian looks for a package's terms.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/LICENSE.txt DESTINATION share/doc/vantorix RENAME copyright
      COMPONENT deb EXCLUDE_FROM_ALL)
    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_PACKAGE_NAME vantorix)
    set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
    set(CPACK_DEBIAN_FILE_NAME vantorix_${PROJECT_VERSION}_amd64.deb)
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    # Depends: what the module and vantorix link, as dpkg-shlibdeps finds it.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
    list(APPEND VANTORIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/vantorix_${PROJECT_VERSION}_amd64.deb)
  else()
    message(STATUS "No Debian package: dpkg-shlibdeps (package dpkg-dev) or file not found")
  endif()
endif()

include(CPack)
