#!/usr/bin/env bash
# Installs what is missing, builds, and renders a generated drums-and-sweep signal through the
# signal path with a few settings into out/, printing peak and RMS in and out.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)"
build/release/vantorix-demo out
