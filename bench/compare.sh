#!/usr/bin/env bash
# Runs one benchmark program of two builds back to back on this machine and prints each case's
# x_realtime for both and their ratio (new / old).
# Usage: bash bench/compare.sh OLD_PROGRAM NEW_PROGRAM [benchmark options, e.g. --benchmark_filter=Default]
set -euo pipefail
old=$1 new=$2
shift 2
figures() { "$1" "${@:2}" 2>/dev/null | awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^x_realtime=/) { sub(/x_realtime=/, "", $i); sub(/\/s$/, "", $i); print $1, $i } }'; }
join <(figures "$old" "$@" | sort) <(figures "$new" "$@" | sort) |
  sort -V | awk 'BEGIN { printf "%-28s %12s %12s %8s\n", "case", "old x_rt", "new x_rt", "ratio" }
                 { printf "%-28s %12.1f %12.1f %7.2fx\n", $1, $2, $3, $3 / $2 }'
