#!/usr/bin/env bash
# The Debian package: lintian finds no error and no warning in it; its fields, the folders it
# installs into, a Depends line that names the package of every library the module links; its terms
# (a machine-readable copyright file with every licence, the GPL's text referred to where Debian
# keeps it), its changelog and a manual page that renders without warnings and names every command
# and option of `vantorix --help`; and the module and vantorix as unpacked from it rendering with a
# preset file unpacked beside them.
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
grep -qE '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(field Maintainer)" ||
  fail "Maintainer is not a name with an e-mail address: $(field Maintainer)"
synopsis=$(field Description)
[ -n "$synopsis" ] || fail "no Description"
grep -qi "^vantorix" <<<"$synopsis" && fail "the description starts with the package's name: $synopsis"
long=$(sed -n '/^ Description: /,/^ [A-Z][A-Za-z-]*: /{/^  /p}' <<<"$info")
[ "$(wc -l <<<"$long")" -ge 3 ] || fail "the long description is missing or short: $long"
awk 'length($0) > 81 { bad = 1 } END { exit bad }' <<<"$long" || fail "a line of the long description is too long"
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
has ./usr/share/doc/vantorix/copyright
has ./usr/share/doc/vantorix/changelog.gz
has ./usr/share/man/man1/vantorix.1.gz
has ./usr/lib/vst3/VANTORIX.vst3/Contents/Resources/LICENSE-readout.txt
for file in VANTORIX.so VANTORIX_ui.so manifest.ttl vantorix.ttl presets.ttl LICENSE-ui.txt; do has "./usr/lib/lv2/VANTORIX.lv2/$file"; done
has "$presets/Drums - Round Bus.vstpreset"
count=$(grep -c "^$presets/.*\.vstpreset$" <<<"$contents")
[ "$count" = 18 ] || fail "$count presets in the package, not 18"
stray=$(grep -vE '^\./(usr/?|usr/lib/?|usr/lib/vst3/.*|usr/lib/lv2/.*|usr/share/?|usr/share/vst3/.*|usr/share/doc/?|usr/share/doc/vantorix/.*|usr/share/man/?|usr/share/man/man1/?|usr/share/man/man1/vantorix\.1\.gz|usr/bin/?|usr/bin/vantorix)$' <<<"$contents" | grep -v '^./$')
[ -z "$stray" ] || fail "paths outside the plug-in's folders: $stray"

echo "== lintian: no error, no warning"
if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian failed"
  [ -z "$report" ] || echo "$report"
  if grep -E '^[EW]: ' <<<"$report" >/dev/null; then fail "lintian reports errors or warnings"; fi
else
  fail "lintian is not installed (tools/install-deps.sh installs it)"
fi

dpkg-deb -x "$deb" "$scratch" || fail "dpkg-deb -x failed"
doc=$scratch/usr/share/doc/vantorix
echo "== the terms: GPL-3.0-or-later, the fonts' licence, in Debian's machine-readable form"
copyright=$(cat "$doc/copyright")
for line in "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "Files: *" \
  "Copyright: 2026 DUNVESK" "License: GPL-3+" '"/usr/share/common-licenses/GPL-3"' "License: OFL-1.1" \
  " The goals of the Open Font License (OFL) are to stimulate"; do
  grep -qF -- "$line" <<<"$copyright" || fail "the copyright file lacks '$line'"
done
grep -q "version 3 of the License, or (at your option)" <<<"$copyright" || fail "the copyright file does not say 'or later'"

echo "== the changelog and the manual page"
first=$(gzip -dc "$doc/changelog.gz" | head -n 1)
[[ "$first" == "vantorix ($version) "* ]] || fail "the changelog begins with '$first', not version $version"
page=$scratch/usr/share/man/man1/vantorix.1.gz
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports on the manual page: $warnings"
source=$(gzip -dc "$page")
help=$("$scratch/usr/bin/vantorix" --help) || fail "vantorix --help failed"
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -qF -- "${option//-/\\-}" <<<"$source" || fail "the manual page does not describe $option"
done
for command in render info presets "preset export" snapshot; do
  grep -qF "$command" <<<"$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' <<<"$source")" ||
    fail "the manual page's synopsis lacks $command"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
  grep -q "^\.SH \"\?$section" <<<"$source" || fail "the manual page has no section $section"
done
about=$("$scratch/usr/bin/vantorix" --version) || fail "vantorix --version failed"
grep -q "^vantorix $version " <<<"$about" && grep -q "GPL-3.0-or-later" <<<"$about" ||
  fail "vantorix --version does not give version $version and the licence: $about"
grep -q "GPL-3.0-or-later" <<<"$help" || fail "vantorix --help does not name the licence"

echo "== the unpacked module renders with the unpacked preset"
"$demo" --write-input "$scratch/in.wav" 0.25 >/dev/null || fail "cannot write the input"
"$scratch/usr/bin/vantorix" render "$scratch/in.wav" "$scratch/out.wav" --plugin "$scratch/usr/lib/vst3/VANTORIX.vst3" \
  --preset-file "$scratch/$presets/Drums - Round Bus.vstpreset" || fail "rendering failed"
if ldd "$scratch/$so" | grep -E 'libstdc\+\+|not found'; then fail "the packaged module needs a C++ runtime or a missing library"; fi

exit $failed
