#!/usr/bin/env bash
# The whole-process figure: `vantorix render` of a 60-second stereo 48 kHz file at each
# oversampling factor, timed from start to exit (loading the plug-in, reading, processing and
# writing included), printed as a real-time factor beside the rendering speed vantorix reports.
# Usage: bash bench/render_bench.sh [BUILD_DIR]   (default build/release, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

if [ ! -x "$build/vantorix" ] || [ ! -x "$build/vantorix-demo" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vantorix vantorix-demo >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/vantorix-demo" --write-input "$work/input.wav" 60 >/dev/null

printf '%-13s %10s %14s %16s\n' "oversampling" "seconds" "x real time" "render only"
for factor in 1x 2x 4x 8x; do
  start=$(date +%s.%N)
  summary=$("$build/vantorix" render "$work/input.wav" "$work/out.wav" --set "Oversampling=$factor")
  end=$(date +%s.%N)
  reported=$(printf '%s\n' "$summary" | sed -n 's/.*, \([0-9.]*x\) real time/\1/p')
  awk -v f="$factor" -v s="$start" -v e="$end" -v r="$reported" \
    'BEGIN { t = e - s; printf "%-13s %10.2f %13.1fx %16s\n", f, t, 60 / t, r }'
done
