#!/usr/bin/env bash
# Runs one benchmark program of two builds on this machine, alternating ROUNDS times (default 5) so
# that both meet the same load, and prints each case's best x_realtime for both and their ratio
# (new / old). The best of several processes, not their median: on a shared machine a whole
# process may land on a slower core or share one, which only ever slows it down.
# Usage: bash bench/compare.sh OLD_PROGRAM NEW_PROGRAM [benchmark options, e.g. --benchmark_filter=Default]
set -euo pipefail
old=$1 new=$2
shift 2
rounds=${ROUNDS:-5}
figures() { "$1" "${@:2}" 2>/dev/null | awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^x_realtime=/) { sub(/x_realtime=/, "", $i); sub(/\/s$/, "", $i); print $1, $i } }'; }
best() { awk '!($1 in v) || $2 > v[$1] { v[$1] = $2 } END { for (k in v) print k, v[k] }' | sort; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((r = 0; r < rounds; ++r)); do
  figures "$old" "$@" >> "$scratch/old"
  figures "$new" "$@" >> "$scratch/new"
done
join <(best < "$scratch/old") <(best < "$scratch/new") |
  sort -V | awk 'BEGIN { printf "%-28s %12s %12s %8s\n", "case", "old x_rt", "new x_rt", "ratio" }
                 { printf "%-28s %12.1f %12.1f %7.2fx\n", $1, $2, $3, $3 / $2 }'
