#!/usr/bin/env bash
# Installs what is missing and runs every check: formatting, the release build with warnings as
# errors and its tests (among them the Linux release files, written and installed), the tests again
# under the address and undefined-behaviour sanitizers, the two-thread tests under the thread
# sanitizer, a bounded fuzzing run, and the Windows build with its tests under Wine, including a
# rendering compared with the Linux module's and the editor's picture.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The editor's window tests (X11 natively, Win32 under Wine) need an X server: a private Xvfb.
source tools/xvfb.sh

echo "== formatting"
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi

echo "== release build, warnings as errors"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVANTORIX_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure --timeout 900 -j "$jobs"
# The tests above wrote the release files with CPack (as `--target package` does) and tested them.
echo "== release files"
ls -l build/release/VANTORIX-*-linux-x86_64.tar.gz build/release/vantorix_*_amd64.deb

echo "== the signal path's narrower instruction sets, on this machine"
for isa in baseline avx2; do
  VANTORIX_DSP_ISA=$isa build/release/tests/dsp_tests --gtest_brief=1
done

echo "== address and undefined-behaviour sanitizers"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORIX_WERROR=ON -DVANTORIX_BENCH=OFF \
  -DVANTORIX_SANITIZE=address,undefined >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure --timeout 900 -j "$jobs"

echo "== thread sanitizer, the code that runs on two threads"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORIX_WERROR=ON -DVANTORIX_BENCH=OFF \
  -DVANTORIX_SANITIZE=thread >/dev/null
cmake --build build/tsan -j "$jobs" --target meter_tests controller_tests
ctest --test-dir build/tsan --output-on-failure --timeout 900 -R 'Concurrency|TwoThreads'

echo "== fuzzing the decoders of outside input"
bash tools/run-fuzz.sh

bash tools/run-windows-tests.sh
