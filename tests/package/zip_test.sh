#!/usr/bin/env bash
# The Windows archive: one folder holding the bundle with its Windows module, the 18 factory presets
# in a "VST3 Presets" folder laid out as hosts look for them, the licences and INSTALL.txt.
# usage: zip_test.sh ZIP
set -uo pipefail
zip=$1
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
name=$(basename "$zip" .zip)
entries=$(cmake -E tar tf "$zip") || fail "cannot list $zip"
tops=$(cut -d/ -f1 <<<"$entries" | sort -u)
[ "$tops" = "$name" ] || fail "the zip holds more than the folder $name: $tops"
has() { grep -qxF "$name/$1" <<<"$entries" || fail "the zip lacks $1"; }
has VANTORIX.vst3/Contents/x86_64-win/VANTORIX.vst3
has VANTORIX.vst3/Contents/Resources/LICENSE-ui.txt
has INSTALL.txt
has LICENSE.txt
has LICENSE-readout.txt
has LICENSE-ui.txt
has "VST3 Presets/DUNVESK/VESKaudio VANTORIX/Drums - Round Bus.vstpreset"
count=$(grep -c "^$name/VST3 Presets/DUNVESK/VESKaudio VANTORIX/[^/]*\.vstpreset$" <<<"$entries")
[ "$count" = 18 ] || fail "$count presets in the zip, not 18"

# The module is a 64-bit Windows DLL ("PE32+" with machine x86-64).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
dll=$scratch/$name/VANTORIX.vst3/Contents/x86_64-win/VANTORIX.vst3
[ "$(head -c 2 "$dll")" = MZ ] || fail "the module is not a Windows executable file"
pe=$(od -An -tu4 -j60 -N4 "$dll" | tr -d ' ')
[ "$(od -An -tx1 -j"$((pe + 4))" -N2 "$dll" | tr -d ' ')" = 6486 ] || fail "the module is not for x86-64"
grep -q $'\r$' "$scratch/$name/INSTALL.txt" || fail "INSTALL.txt lacks Windows line ends"
exit $failed
