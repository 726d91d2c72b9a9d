#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and undefined-behaviour sanitizers and
# runs each for a bounded time over its seed corpus (tests/fuzz/corpus/<target>/). New inputs go to
# a scratch corpus under the build folder, so the seeds in the repository stay as they are. Exits
# non-zero on the first crash, leak or broken invariant; the failing input is left in build/fuzz.
# Needs: clang, libclang-rt-14-dev (the fuzzer runtime). FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-12}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(processor_state controller_state user_preset vst_preset meter host_text lv2_state)

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DVANTORIX_SANITIZE=address,undefined \
  -DVANTORIX_FUZZ=ON -DVANTORIX_WERROR=ON -DVANTORIX_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
  echo "== fuzzing $target for ${seconds}s"
  scratch="build/fuzz/corpus/$target"
  mkdir -p "$scratch"
  (cd build/fuzz && "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 \
    "corpus/$target" "../../tests/fuzz/corpus/$target")
done
echo "== fuzzing found nothing"
