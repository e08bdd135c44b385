#!/usr/bin/env bash
# Fails when one global symbol is defined by two objects of the given static
# libraries. In an archive the linker takes whichever definition it meets first,
# so such a pair links silently: typically a stand-in (*_seam.cpp) whose owner
# has been built since, and which may still win over the real code.
# Only global text, data, bss and read-only symbols count: weak ones (inline
# functions, templates) are meant to be defined in many objects.
# Usage: check_standins.sh libkalw_engine.a [libkalw_qt.a ...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 library.a..." >&2; exit 2; }
for lib in "$@"; do
  [ -f "$lib" ] || { echo "$0: no such library: $lib" >&2; exit 2; }
done

# "symbol object" for every defined global T/D/B/R symbol of every member.
symbole=$(nm -A --defined-only "$@" | awk '
  $2 ~ /^[TDBR]$/ { n = split($1, teil, ":"); print $3, teil[n - 1] }')
[ -n "$symbole" ] || { echo "$0: no symbols read from $*" >&2; exit 2; }

doppelt=$(awk '
  { anz[$1]++; wo[$1] = wo[$1] " " $2 }
  END { for (s in anz) if (anz[s] > 1) print s wo[s] }' <<<"$symbole" | sort)

if [ -n "$doppelt" ]; then
  echo "Symbols defined by more than one object:" >&2
  while read -r name objekte; do
    echo "  $(c++filt "$name"): $objekte" >&2
  done <<<"$doppelt"
  echo "A stand-in (*_seam.cpp) among them goes: its owner is built." >&2
  exit 1
fi
echo "Each of $(wc -l <<<"$symbole") global symbols is defined once."
