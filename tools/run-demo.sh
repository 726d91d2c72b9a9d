#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, generates a six-second drums-and-sweep
# clip (out/input.wav) and renders it through the built plug-in with three factory presets using
# the vantorix command-line host, printing each render's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p out
build/release/vantorix-demo --write-input out/input.wav
for preset in "Drums / Round Bus" "Bus / Tape Soft Tops" "Texture / Push Hard"; do
  name=$(printf '%s' "$preset" | tr 'A-Z' 'a-z' | sed -e 's#[^a-z0-9][^a-z0-9]*#-#g')
  echo
  echo "== vantorix render out/input.wav out/$name.wav --preset \"$preset\""
  build/release/vantorix render out/input.wav "out/$name.wav" --preset "$preset"
done
