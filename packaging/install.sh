#!/bin/sh
# Installs VANTORIX @VERSION@ from the folder this script is in: the bundle VANTORIX.vst3 where VST 3
# hosts look for plug-ins, and the factory presets where hosts list this plug-in's presets.
#
#   sh install.sh                    for you: ~/.vst3 and ~/.vst3/presets/@PRESET_SUBFOLDER@
#   sudo sh install.sh --system      for every user: /usr/local/lib/vst3 and
#                                    /usr/local/share/vst3/presets/@PRESET_SUBFOLDER@
#   sudo sh install.sh --prefix DIR  for every user, under DIR instead of /usr/local
#   sh install.sh --uninstall        removes what an earlier run installed (add --system or --prefix
#                                    as given then)
#
# Every file and folder it creates is listed in the bundle (Contents/Resources/install-manifest.txt);
# --uninstall removes exactly those, and a folder only when nothing else is left in it. It never
# replaces a bundle or a preset file it did not install, and it checks that it can write every folder
# before it changes anything. Installing again replaces the earlier installation.
set -u

subfolder='@PRESET_SUBFOLDER@'
here=$(cd "$(dirname "$0")" && pwd) || exit 1
system=0
prefix=/usr/local
uninstall=0

usage() {
    sed -n '5,11s/^# \{0,1\}//p' "$0"
}

fail() {
    echo "install.sh: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
    --system) system=1 ;;
    --prefix)
        [ $# -ge 2 ] || fail "--prefix needs a folder"
        system=1
        prefix=$2
        shift
        ;;
    --prefix=*)
        system=1
        prefix=${1#--prefix=}
        ;;
    --uninstall) uninstall=1 ;;
    -h | --help)
        usage
        exit 0
        ;;
    *) fail "unknown argument '$1' (see: sh install.sh --help)" ;;
    esac
    shift
done

if [ $system = 1 ]; then
    case "$prefix" in
    /*) ;;
    *) fail "--prefix takes an absolute folder, not '$prefix'" ;;
    esac
    prefix=${prefix%/}
    bundle_dir=$prefix/lib/vst3
    preset_dir=$prefix/share/vst3/presets/$subfolder
    hint="installing for every user needs root: sudo sh install.sh --system"
else
    [ -n "${HOME:-}" ] || fail "HOME is not set"
    bundle_dir=$HOME/.vst3
    preset_dir=$HOME/.vst3/presets/$subfolder
    hint="check the folder's owner and permissions"
fi
bundle=$bundle_dir/VANTORIX.vst3
manifest=$bundle/Contents/Resources/install-manifest.txt

# Whether a manifest entry lies inside what this script installs, or is a folder above it.
ours() {
    case "$1" in
    "$bundle" | "$bundle"/* | "$preset_dir"/*) return 0 ;;
    esac
    case "$bundle/ $preset_dir/" in
    "$1"/*) return 0 ;;
    *" $1"/*) return 0 ;;
    esac
    return 1
}

# Removes the entries of a manifest: its files, then its folders from the deepest up, each only
# while empty.
remove_listed() {
    list=$1
    while IFS= read -r line; do
        case "$line" in
        "f "*) path=${line#f }; ours "$path" && rm -f -- "$path" ;;
        esac
    done <"$list"
    sed -n 's/^d //p' "$list" | sort -r | while IFS= read -r path; do
        ours "$path" && [ -d "$path" ] && rmdir -- "$path" 2>/dev/null
    done
    return 0
}

# The nearest folder above `path` that exists (or path itself); fails when a file is in the way.
writable_ancestor() {
    path=$1
    while [ ! -e "$path" ] && [ ! -L "$path" ]; do
        path=$(dirname -- "$path")
    done
    [ -d "$path" ] || fail "cannot install into $1: $path is not a folder"
    [ -w "$path" ] || fail "cannot write to $path; $hint"
}

if [ $uninstall = 1 ]; then
    [ -f "$manifest" ] || fail "nothing to uninstall: no VANTORIX installed by this script in $bundle_dir"
    writable_ancestor "$bundle"
    writable_ancestor "$preset_dir"
    copy=$(mktemp) || fail "cannot make a temporary file"
    cp -- "$manifest" "$copy" && remove_listed "$copy"
    rm -f -- "$copy"
    [ ! -e "$manifest" ] || fail "could not remove what it installed in $bundle"
    echo "Removed VANTORIX from $bundle_dir and its factory presets from $preset_dir"
    [ ! -e "$bundle" ] || echo "Left $bundle: it holds files this script did not install"
    exit 0
fi

[ -d "$here/VANTORIX.vst3" ] || fail "VANTORIX.vst3 is missing beside install.sh in $here"
[ -d "$here/presets" ] || fail "the presets folder is missing beside install.sh in $here"

# Checked before anything changes: the folders can be written, and nothing this script did not
# install would be replaced.
writable_ancestor "$bundle_dir"
writable_ancestor "$preset_dir"
previous=""
if [ -f "$manifest" ]; then
    previous=$(mktemp) || fail "cannot make a temporary file"
    cp -- "$manifest" "$previous" || fail "cannot read $manifest"
elif [ -e "$bundle" ] || [ -L "$bundle" ]; then
    fail "$bundle exists and was not installed by this script; remove it first"
fi
for file in "$here"/presets/*.vstpreset; do
    target=$preset_dir/$(basename -- "$file")
    if [ -e "$target" ] && ! { [ -n "$previous" ] && grep -qxF "f $target" "$previous"; }; then
        fail "$target exists and was not installed by this script; move it away first"
    fi
done

if [ -n "$previous" ]; then
    remove_listed "$previous"
    rm -f -- "$previous"
    [ ! -e "$bundle" ] || fail "could not remove the earlier installation in $bundle"
fi

# From here every folder and file created is listed; any failure removes them again.
list=$(mktemp) || fail "cannot make a temporary file"
abandon() {
    echo "install.sh: $*; nothing was installed" >&2
    remove_listed "$list"
    rm -f -- "$list"
    exit 1
}

make_dir() {
    [ -d "$1" ] && return 0
    make_dir "$(dirname -- "$1")" || return 1
    mkdir -- "$1" || return 1
    echo "d $1" >>"$list"
}

copy_file() {
    echo "f $2" >>"$list"
    cp -- "$1" "$2"
}

make_dir "$bundle_dir" || abandon "cannot make $bundle_dir"
(cd "$here" && find VANTORIX.vst3 -type d) >"$list.dirs" || abandon "cannot read $here/VANTORIX.vst3"
while IFS= read -r dir; do
    make_dir "$bundle_dir/$dir" || abandon "cannot make $bundle_dir/$dir"
done <"$list.dirs"
(cd "$here" && find VANTORIX.vst3 -type f) >"$list.files" || abandon "cannot read $here/VANTORIX.vst3"
while IFS= read -r file; do
    copy_file "$here/$file" "$bundle_dir/$file" || abandon "cannot write $bundle_dir/$file"
done <"$list.files"
rm -f -- "$list.dirs" "$list.files"

make_dir "$preset_dir" || abandon "cannot make $preset_dir"
count=0
for file in "$here"/presets/*.vstpreset; do
    copy_file "$file" "$preset_dir/$(basename -- "$file")" || abandon "cannot write to $preset_dir"
    count=$((count + 1))
done

echo "f $manifest" >>"$list"
cp -- "$list" "$manifest" || abandon "cannot write $manifest"
chmod 644 "$manifest"
rm -f -- "$list"
echo "Installed VANTORIX @VERSION@ in $bundle"
echo "and its $count factory presets in $preset_dir"
