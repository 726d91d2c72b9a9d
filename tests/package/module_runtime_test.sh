#!/usr/bin/env bash
# The Linux module is self-contained apart from the system libraries: no C++ runtime or libgcc to
# load, only the three entry points exported, and no glibc symbol version newer than the oldest
# glibc the README states.
# usage: module_runtime_test.sh MODULE GLIBC_FLOOR README
set -euo pipefail
module=$1 floor=$2 readme=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "needed: $(echo $needed)"
if grep -E 'libstdc\+\+|libgcc_s' <<<"$needed"; then fail "the module links the C++ runtime or libgcc dynamically"; fi
if ldd "$module" | grep -E 'libstdc\+\+'; then fail "ldd lists a C++ runtime for the module"; fi

symbols=$(objdump -T "$module")
exported=$(awk '$2 == "g" && $0 !~ /\*UND\*/ { print $NF }' <<<"$symbols" | sort | tr '\n' ' ')
[ "$exported" = "GetPluginFactory ModuleEntry ModuleExit " ] || fail "exports: '$exported'"
if grep -E 'GLIBCXX_|CXXABI_|GCC_[0-9]' <<<"$symbols"; then fail "symbol versions of the C++ runtime or libgcc remain"; fi

newest=$(grep -o 'GLIBC_[0-9][0-9.]*' <<<"$symbols" | sed 's/GLIBC_//' | sort -uV | tail -1)
echo "newest glibc symbol version: $newest (stated oldest glibc: $floor)"
[ -n "$newest" ] || fail "no glibc symbol version found"
if [ "$(printf '%s\n%s\n' "$newest" "$floor" | sort -V | tail -1)" != "$floor" ]; then
  fail "the module needs glibc $newest, newer than $floor, for:"
  while read -r version name; do
    [ "$(printf '%s\n%s\n' "$version" "$floor" | sort -V | tail -1)" = "$floor" ] || echo "  $name (GLIBC_$version)" >&2
  done < <(sed -n 's/.*(GLIBC_\([0-9.]*\)) *\(.*\)$/\1 \2/p' <<<"$symbols")
fi
grep -q "glibc $floor" "$readme" || fail "the README does not state glibc $floor as the oldest the module needs"
exit $failed
