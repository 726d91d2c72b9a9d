#!/usr/bin/env bash
# Runs one benchmark program of two builds on this machine, alternating ROUNDS times (default 5) so
# that both meet the same load, and prints each case's median x_realtime for both and their ratio
# (new / old).
# Usage: bash bench/compare.sh OLD_PROGRAM NEW_PROGRAM [benchmark options, e.g. --benchmark_filter=Default]
set -euo pipefail
old=$1 new=$2
shift 2
rounds=${ROUNDS:-5}
figures() { "$1" "${@:2}" 2>/dev/null | awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^x_realtime=/) { sub(/x_realtime=/, "", $i); sub(/\/s$/, "", $i); print $1, $i } }'; }
median() { sort -k1,1 -k2,2g | awk '{ v[$1] = v[$1] " " $2 } END { for (k in v) { n = split(v[k], a, " "); print k, a[int((n + 1) / 2)] } }' | sort; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((r = 0; r < rounds; ++r)); do
  figures "$old" "$@" >> "$scratch/old"
  figures "$new" "$@" >> "$scratch/new"
done
join <(median < "$scratch/old") <(median < "$scratch/new") |
  sort -V | awk 'BEGIN { printf "%-28s %12s %12s %8s\n", "case", "old x_rt", "new x_rt", "ratio" }
                 { printf "%-28s %12.1f %12.1f %7.2fx\n", $1, $2, $3, $3 / $2 }'
