#!/usr/bin/env bash
# The Linux archive as a user meets it: unpacked into a scratch folder, installed by its install.sh
# into a scratch HOME (and a scratch prefix for the system-wide layout), the installed module loaded
# and rendered through with an installed preset file, the installed LV2 bundle found by lilv with
# both plug-ins, their 18 presets and the editor, then uninstalled, which must leave the folders
# exactly as they were. install.sh's refusals must change nothing (install_script_test.sh tests its
# faults). Every file states its terms: GPL-3.0-or-later, the licence's text as the system has it.
# usage: archive_test.sh ARCHIVE DEMO
set -uo pipefail
archive=$1 demo=$2
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
subfolder="DUNVESK/VESKaudio VANTORIX"
module_path=VANTORIX.vst3/Contents/x86_64-linux/VANTORIX.so
lv2_files="VANTORIX.lv2/VANTORIX.so VANTORIX.lv2/VANTORIX_ui.so VANTORIX.lv2/manifest.ttl VANTORIX.lv2/vantorix.ttl VANTORIX.lv2/presets.ttl"

# Every path under a folder with its type and mode, and every file's checksum.
snapshot() {
  (cd "$1" && find . -printf '%p %y %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}

echo "== what the archive holds"
name=$(basename "$archive" .tar.gz)
tops=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)
[ "$tops" = "$name" ] || fail "the archive holds more than the folder $name: $tops"
mkdir "$scratch/unpacked"
tar -xzf "$archive" -C "$scratch/unpacked" || fail "cannot unpack $archive"
dir=$scratch/unpacked/$name
for file in $module_path VANTORIX.vst3/Contents/Resources/LICENSE-ui.txt vantorix install.sh INSTALL.txt \
  LICENSE.txt LICENSE-readout.txt LICENSE-ui.txt LICENSE-GPL-3.txt vantorix.1 \
  VANTORIX.vst3/Contents/Resources/LICENSE.txt VANTORIX.vst3/Contents/Resources/LICENSE-GPL-3.txt $lv2_files; do
  [ -f "$dir/$file" ] || fail "$file is missing"
done

echo "== the terms"
for file in LICENSE.txt VANTORIX.vst3/Contents/Resources/LICENSE.txt; do
  grep -q "SPDX-License-Identifier: GPL-3.0-or-later" "$dir/$file" && grep -q "Copyright (C) .* DUNVESK" "$dir/$file" ||
    fail "$file does not state GPL-3.0-or-later and the copyright"
done
for file in LICENSE-GPL-3.txt VANTORIX.vst3/Contents/Resources/LICENSE-GPL-3.txt; do
  cmp -s /usr/share/common-licenses/GPL-3 "$dir/$file" || fail "$file is not the GPL's text"
done
grep -q "GPL-3.0-or-later" "$dir/INSTALL.txt" && grep -q "GPL-3.0-or-later" "$dir/install.sh" ||
  fail "INSTALL.txt or install.sh does not name the licence"
grep -qF "sh ~/.vst3/VANTORIX.vst3/Contents/Resources/install.sh --uninstall" "$dir/INSTALL.txt" ||
  fail "INSTALL.txt does not say where the installed copy of install.sh is"
about=$("$dir/vantorix" --version) || fail "vantorix --version failed"
grep -q "GPL-3.0-or-later" <<<"$about" && grep -q "^vantorix $(cut -d- -f2 <<<"$name") " <<<"$about" ||
  fail "vantorix --version does not give the release's version and licence: $about"
[ -x "$dir/install.sh" ] && [ -x "$dir/vantorix" ] || fail "a program is not executable"
presets=$(find "$dir/presets" -name '*.vstpreset' | wc -l)
[ "$presets" = 18 ] || fail "$presets factory presets, not 18"
[ -f "$dir/presets/Drums - Round Bus.vstpreset" ] || fail "the preset Drums - Round Bus is missing"

installed_check() { # FOLDER_OF_BUNDLE PRESET_FOLDER FOLDER_OF_LV2_BUNDLE
  cmp -s "$dir/$module_path" "$1/$module_path" || fail "the module was not installed in $1"
  local file
  for file in $lv2_files; do
    cmp -s "$dir/$file" "$3/$file" || fail "$file was not installed in $3"
  done
  # As an LV2 host finds it there: both plug-ins, each with the 18 factory presets and the editor.
  local uri info
  for uri in https://dunvesk.example/plugins/vantorix#stereo https://dunvesk.example/plugins/vantorix#mono; do
    LV2_PATH=$3:/usr/lib/lv2 lv2ls | grep -qxF "$uri" || fail "lilv does not find $uri in $3"
    count=$(LV2_PATH=$3:/usr/lib/lv2 lv2info "$uri" | awk '/^\tPresets:/ { on = 1; next } on && /^$/ { exit } on { n++ } END { print n + 0 }')
    [ "$count" = 18 ] || fail "lilv finds $count presets of $uri in $3, not 18"
    # and its editor, the X11 UI in the installed bundle (read whole: grep -q would cut lv2info short).
    info=$(LV2_PATH=$3:/usr/lib/lv2 lv2info "$uri")
    grep -qF "Binary: file://$3/VANTORIX.lv2/VANTORIX_ui.so" <<<"$info" || fail "lilv does not find the UI of $uri in $3"
  done
  local count
  count=$(find "$2" -maxdepth 1 -name '*.vstpreset' | wc -l)
  [ "$count" -ge 18 ] || fail "$count presets installed in $2"
  cmp -s "$dir/presets/Drums - Round Bus.vstpreset" "$2/Drums - Round Bus.vstpreset" || fail "presets differ in $2"
}

echo "== install for the user into an empty HOME, render with the installed module and preset, uninstall"
home=$scratch/home
mkdir "$home"
before=$(snapshot "$home")
(cd "$scratch" && HOME=$home sh "$dir/install.sh") || fail "install.sh failed"
installed_check "$home/.vst3" "$home/.vst3/presets/$subfolder" "$home/.lv2"
"$demo" --write-input "$scratch/in.wav" 0.5 >/dev/null || fail "cannot write the input"
# The archive's vantorix loads the installed bundle; the installed preset file must sound exactly as
# the factory preset of the same name, and not as the defaults.
render() { # BUNDLE OUT ARGS...
  local bundle=$1 out=$2
  shift 2
  HOME=$home "$dir/vantorix" render "$scratch/in.wav" "$scratch/$out" --plugin "$bundle" "$@" >"$scratch/$out.log" ||
    fail "vantorix render $* through $bundle failed: $(cat "$scratch/$out.log")"
}
# Two WAV files vantorix wrote hold the same audio in the same format: they may differ only in the
# time stamp of their PEAK chunk, the second each was written (bytes 9 to 12 of the chunk's body).
same_audio() { # A B
  [ -f "$1" ] && [ -f "$2" ] && [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || return 1
  local peak
  peak=$(grep -obUa PEAK "$1" | head -n 1 | cut -d: -f1)
  # cmp exits 1 whenever the files differ at all, the time stamp too: only awk's verdict counts.
  { cmp -l "$1" "$2" || true; } | awk -v peak="${peak:--100}" '$1 < peak + 13 || $1 > peak + 16 { bad = 1 } END { exit bad }'
}
sounds_as_preset() { # BUNDLE PRESET_FOLDER
  for preset in "Drums / Round Bus" "Texture / Push Hard"; do
    render "$1" by-file.wav --preset-file "$2/${preset/ \/ / - }.vstpreset"
    render "$1" by-name.wav --preset "$preset"
    cat "$scratch/by-file.wav.log"
    same_audio "$scratch/by-file.wav" "$scratch/by-name.wav" || fail "the installed preset file $preset sounds different"
    same_audio "$scratch/by-file.wav" "$scratch/defaults.wav" && fail "the installed preset file $preset sounds as the defaults"
  done
}
# Without --plugin, the unpacked vantorix takes the bundle beside it; a copy elsewhere takes the
# user's installed one; with none anywhere it refuses and names where it looked.
module_of() { HOME=$home "$1" info 2>&1 | sed -n 's/^module *//p'; }
[ "$(module_of "$dir/vantorix")" = "$dir/$module_path" ] || fail "vantorix did not take the bundle beside it: $(module_of "$dir/vantorix")"
mkdir "$scratch/bin" && cp "$dir/vantorix" "$scratch/bin/"
[ "$(module_of "$scratch/bin/vantorix")" = "$home/.vst3/$module_path" ] ||
  fail "vantorix did not take the user's installed bundle: $(module_of "$scratch/bin/vantorix")"
if [ ! -e /usr/local/lib/vst3/VANTORIX.vst3 ] && [ ! -e /usr/lib/vst3/VANTORIX.vst3 ]; then
  refusal=$(HOME=$scratch/nobody "$scratch/bin/vantorix" info 2>&1) && fail "vantorix without any bundle succeeded"
  grep -q "no VANTORIX.vst3 found" <<<"$refusal" && grep -q "$scratch/nobody/.vst3/VANTORIX.vst3" <<<"$refusal" ||
    fail "the refusal does not name where it looked: $refusal"
fi
rm -r "$scratch/bin"
render "$home/.vst3/VANTORIX.vst3" defaults.wav
sounds_as_preset "$home/.vst3/VANTORIX.vst3" "$home/.vst3/presets/$subfolder"
(HOME=$home sh "$dir/install.sh" --uninstall) || fail "install.sh --uninstall failed"
[ "$(snapshot "$home")" = "$before" ] || fail "the uninstall left HOME changed: $(diff <(echo "$before") <(snapshot "$home"))"

echo "== install beside other plug-ins and the user's own preset, install again, uninstall"
mkdir -p "$home/.vst3/Other.vst3/Contents" "$home/.vst3/presets/$subfolder" "$home/.config"
echo other >"$home/.vst3/Other.vst3/Contents/file"
echo mine >"$home/.vst3/presets/$subfolder/My Own.vstpreset"
before=$(snapshot "$home")
HOME=$home sh "$dir/install.sh" >/dev/null || fail "install.sh failed"
HOME=$home sh "$dir/install.sh" >/dev/null || fail "installing again failed"
installed_check "$home/.vst3" "$home/.vst3/presets/$subfolder" "$home/.lv2"
HOME=$home sh "$dir/install.sh" --uninstall >/dev/null || fail "install.sh --uninstall failed"
[ "$(snapshot "$home")" = "$before" ] || fail "the uninstall changed what was there: $(diff <(echo "$before") <(snapshot "$home"))"

echo "== refusals change nothing"
refused() { # DESCRIPTION HOME_DIR ARGS...
  local what=$1 where=$2
  shift 2
  local state message
  state=$(snapshot "$where")
  if message=$(HOME=$where sh "$dir/install.sh" "$@" 2>&1); then
    fail "install.sh $* succeeded with $what"
  else
    echo "  $what: $message"
    grep -q "install.sh: " <<<"$message" || fail "no message for $what"
  fi
  [ "$(snapshot "$where")" = "$state" ] || fail "install.sh changed files although it refused ($what)"
}
refused "nothing installed" "$home" --uninstall
refused "an unknown argument" "$home" --everywhere
blocked=$scratch/blocked
mkdir "$blocked"
echo "not a folder" >"$blocked/.vst3"
refused "a file where ~/.vst3 belongs" "$blocked"
rm "$blocked/.vst3"
mkdir -p "$blocked/.vst3/VANTORIX.vst3"
refused "a bundle it did not install" "$blocked"
rm -r "$blocked/.vst3/VANTORIX.vst3"
mkdir -p "$blocked/.vst3/presets/$subfolder"
echo edited >"$blocked/.vst3/presets/$subfolder/Drums - Round Bus.vstpreset"
refused "a preset file it did not install" "$blocked"
rm -r "$blocked/.vst3"
if [ "$(id -u)" != 0 ]; then
  mkdir "$blocked/.vst3"
  chmod 555 "$blocked/.vst3"
  refused "a folder it cannot write" "$blocked"
  chmod 755 "$blocked/.vst3"
  refused "--system without root" "$blocked" --system
else
  mkdir "$blocked/ro"
  touch "$blocked/ro/lib"
  refused "a prefix whose lib is a file" "$blocked" --prefix "$blocked/ro"
fi

echo "== install for every user under a prefix, uninstall"
prefix=$scratch/prefix
mkdir -p "$prefix/lib"
before=$(snapshot "$prefix")
sh "$dir/install.sh" --prefix "$prefix" >/dev/null || fail "install.sh --prefix failed"
installed_check "$prefix/lib/vst3" "$prefix/share/vst3/presets/$subfolder" "$prefix/lib/lv2"
[ ! -e "$home/.vst3/VANTORIX.vst3" ] || fail "--prefix installed for the user"
sounds_as_preset "$prefix/lib/vst3/VANTORIX.vst3" "$prefix/share/vst3/presets/$subfolder" >/dev/null
sh "$dir/install.sh" --prefix "$prefix" --uninstall >/dev/null || fail "install.sh --prefix --uninstall failed"
[ "$(snapshot "$prefix")" = "$before" ] || fail "the uninstall left the prefix changed"

exit $failed
