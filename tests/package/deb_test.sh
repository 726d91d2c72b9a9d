#!/usr/bin/env bash
# The Debian package: its fields, the folders it installs into, a Depends line that names the
# package of every library the module links, and the module and vantorix as unpacked from it
# rendering with a preset file unpacked beside them.
# usage: deb_test.sh DEB MODULE DEMO
set -uo pipefail
deb=$1 module=$2 demo=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
presets="./usr/share/vst3/presets/DUNVESK/VESKaudio VANTORIX"
so=./usr/lib/vst3/VANTORIX.vst3/Contents/x86_64-linux/VANTORIX.so

echo "== dpkg-deb --info"
info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info failed"
echo "$info" | sed -n '/^ [A-Z][A-Za-z-]*: /p'
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = vantorix ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
version=$(basename "$deb" .deb | cut -d_ -f2)
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), file name $version"
depends=$(field Depends)
[ -n "$depends" ] || fail "no Depends line"
# Each library the module needs, through the package that holds it on this machine.
for library in $(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(ldd "$module" | awk -v l="$library" '$1 == l && $3 ~ /^\// { print $3 }')
  [ -n "$path" ] || path=$(ldd "$module" | awk -v l="$library" '$1 ~ l { print $1 }')
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
  package=$(head -1 <<<"$owner" | cut -d: -f1)
  [ -n "$package" ] || { fail "no package holds $library ($path)"; continue; }
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends does not name $package, which holds $library"
  echo "  $library: $package"
done
if grep -qE '(^|, )libstdc\+\+6' <<<"$depends"; then
  echo "  (libstdc++6 is there for the vantorix command, not the module)"
fi

echo "== dpkg-deb --contents"
contents=$(dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }') ||
  fail "dpkg-deb --contents failed"
has() { grep -qxF "$1" <<<"$contents" || fail "the package lacks $1"; }
has "$so"
has ./usr/lib/vst3/VANTORIX.vst3/Contents/Resources/LICENSE-ui.txt
has ./usr/bin/vantorix
has ./usr/share/doc/vantorix/LICENSE.txt
has ./usr/share/doc/vantorix/copyright
has ./usr/share/doc/vantorix/LICENSE-readout.txt
has ./usr/share/doc/vantorix/LICENSE-ui.txt
has "$presets/Drums - Round Bus.vstpreset"
count=$(grep -c "^$presets/.*\.vstpreset$" <<<"$contents")
[ "$count" = 18 ] || fail "$count presets in the package, not 18"
stray=$(grep -vE '^\./(usr/?|usr/lib/?|usr/lib/vst3/.*|usr/share/?|usr/share/vst3/.*|usr/share/doc/?|usr/share/doc/vantorix/.*|usr/bin/?|usr/bin/vantorix)$' <<<"$contents" | grep -v '^./$')
[ -z "$stray" ] || fail "paths outside the plug-in's folders: $stray"

echo "== the unpacked module renders with the unpacked preset"
dpkg-deb -x "$deb" "$scratch" || fail "dpkg-deb -x failed"
"$demo" --write-input "$scratch/in.wav" 0.25 >/dev/null || fail "cannot write the input"
"$scratch/usr/bin/vantorix" render "$scratch/in.wav" "$scratch/out.wav" --plugin "$scratch/usr/lib/vst3/VANTORIX.vst3" \
  --preset-file "$scratch/$presets/Drums - Round Bus.vstpreset" || fail "rendering failed"
if ldd "$scratch/$so" | grep -E 'libstdc\+\+|not found'; then fail "the packaged module needs a C++ runtime or a missing library"; fi

exit $failed
