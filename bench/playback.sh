#!/usr/bin/env bash
# The editor's cost while audio plays, as a user meets it, at 648 and 1296 wide, as a percentage of
# one core:
#   playing   the process CPU of `vantorix snapshot` with an audio file playing for SECONDS, minus
#             the CPU of the same snapshot without audio, per second of playback; this includes
#             processing the audio;
#   editor    the CPU the editor's run loop (its timer, window events and painting) used per second
#             of playback, as the snapshot itself counts it;
#   audio     the CPU processing the audio used meanwhile, counted alike (it runs in real time, so it
#             costs more than the same audio rendered at once).
# With a second command (another build's plug-in), both run in turns, so a drifting machine speed
# touches both alike; each figure is the median of RUNS.
#
#   bench/playback.sh [--runs N] [--seconds S] [--audio FILE] [--view signal|curve] COMMAND [OTHER_COMMAND]
#
# A command is vantorix with its options, split at spaces, e.g. 'build/release/vantorix' and
# 'build/release/vantorix --plugin ../old/build/release/VANTORIX.vst3'. A build whose snapshot does
# not count its own CPU shows only "playing". Needs an X server ($DISPLAY, else a private Xvfb is
# started). The audio defaults to the demo clip (out/input.wav, written by vantorix-demo when
# missing).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
seconds=10
audio=out/input.wav
view=signal
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --audio) audio=$2; shift 2 ;;
    --view) view=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n '2,20p' "$0" >&2; exit 2; }
programs=("$@")

if [ ! -f "$audio" ]; then
  mkdir -p "$(dirname "$audio")"
  build/release/vantorix-demo --write-input "$audio" >/dev/null
fi
[ -n "${DISPLAY:-}" ] || source tools/xvfb.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU seconds (user + system) of one command.
cpu() {
  local TIMEFORMAT='%3U %3S' line
  line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.3f", $1 + $2 }' <<<"$line"
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
percent() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.3f", (a - b) / s * 100 }'; }

for width in 648 1296; do
  declare -A share=() editorShare=() audioShare=()
  for ((run = 0; run < runs; run++)); do
    for p in "${!programs[@]}"; do
      read -r -a prog <<<"${programs[$p]}"
      played="$work/played.txt"
      playing=$(cpu sh -c '"$@" >"$0"' "$played" "${prog[@]}" snapshot "$work/p.png" --width "$width" --view "$view" --audio "$audio" --play "$seconds")
      still=$(cpu "${prog[@]}" snapshot "$work/p.png" --width "$width" --view "$view")
      share[$p]+="$(percent "$playing" "$still" "$seconds") "
      editorShare[$p]+="$(sed -n 's/.*editor \([0-9.]*\) %.*/\1/p' "$played") "
      audioShare[$p]+="$(sed -n 's/.*audio \([0-9.]*\) %.*/\1/p' "$played") "
    done
  done
  for p in "${!programs[@]}"; do
    printf '%4d wide  %s\n' "$width" "${programs[$p]}"
    printf '          playing %6.2f %%' "$(median <<<"${share[$p]}")"
    if [ -n "${editorShare[$p]// /}" ]; then
      printf '   editor %6.2f %%   audio %5.2f %%' "$(median <<<"${editorShare[$p]}")" "$(median <<<"${audioShare[$p]}")"
    fi
    printf '   of one core   (playing in each run: %s)\n' "${share[$p]% }"
  done
  unset share editorShare audioShare
done
