#!/usr/bin/env bash
# Cross-builds the module and the test programs for Windows x86-64 with mingw-w64, runs the tests
# under Wine (and the tests of the release zip and installer), and renders the same signal through
# the Linux and the Windows module to compare them.
# Expects build/release (the native build) to exist.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# The window tests under Wine need an X server (the one run-tests.sh started, else our own).
source tools/xvfb.sh
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no runtime installers in a headless prefix

echo "== GoogleTest for Windows"
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
if [ ! -f build/gtest-win/install/lib/cmake/GTest/GTestConfig.cmake ]; then
  cmake -S /usr/src/googletest -B build/gtest-win -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/build/gtest-win/install" >/dev/null
  cmake --build build/gtest-win -j "$jobs" >/dev/null
  cmake --install build/gtest-win >/dev/null
fi

echo "== Windows build, warnings as errors"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DVANTORIX_WERROR=ON \
  -DVANTORIX_TESTS=ON -DVANTORIX_BENCH=OFF -DGTest_DIR="$PWD/build/gtest-win/install/lib/cmake/GTest" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build build/win -j "$jobs"

echo "== Windows tests under Wine"
wineboot --init >/dev/null 2>&1 || true
ctest --test-dir build/win --output-on-failure --timeout 900
# Among them the Windows release files, written with CPack: the zip's contents tested, and the
# installer run under Wine in a prefix of its own (install, render, reinstall, uninstall).
echo "== release files"
ls -l build/win/VANTORIX-*-windows-x86_64.zip build/win/VANTORIX-*-windows-x86_64-setup.exe

echo "== the same rendering from the Linux and the Windows module"
build/release/vantorix-probe build/release/VANTORIX.vst3/Contents/x86_64-linux/VANTORIX.so build/probe-linux.f32
(cd build/win && wine ./vantorix-probe.exe VANTORIX.vst3/Contents/x86_64-win/VANTORIX.vst3 ../probe-windows.f32)
build/release/vantorix-probe --compare build/probe-linux.f32 build/probe-windows.f32 1e-5

echo "== contact sheets of the drawing kit, Cairo and GDI+"
build/release/vantorix-sheet build/sheet-cairo.png
(cd build/win && wine ./vantorix-sheet.exe ../sheet-gdiplus.png)

echo "== the Windows editor in a Wine window, written as PNG"
(cd build/win && wine ./vantorix-snapshot.exe ../snapshot-win-648.png &&
  wine ./vantorix-snapshot.exe ../snapshot-win-1296-curve-advanced.png --width 1296 --view curve --advanced &&
  wine ./vantorix-snapshot.exe ../snapshot-win-2x.png --scale 2)
