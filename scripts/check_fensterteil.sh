#!/usr/bin/env bash
# Checks the split between the program and its window part:
# - kalw itself needs no Qt library, so a run without a display loads none;
# - every symbol the window part (kalw-fenster.so) leaves open is defined by the
#   program or by a library the part loads. The part is loaded lazily, so a
#   function missing from the program would otherwise show only when it is called.
# Usage: check_fensterteil.sh <build folder>
set -euo pipefail
bau=${1:?usage: $0 build-folder}
prog=$bau/kalw
teil=$bau/kalw-fenster.so
for f in "$prog" "$teil"; do
  [ -f "$f" ] || { echo "$0: missing: $f" >&2; exit 2; }
done
fehler=0
if qt=$(readelf -d "$prog" | grep -o 'libQt6[A-Za-z]*\.so[.0-9]*'); then
  echo "kalw needs Qt libraries itself:" $qt
  fehler=1
fi
offen=$(nm -D --undefined-only "$teil" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u)
[ -n "$offen" ] || { echo "$0: no open symbols read from $teil" >&2; exit 2; }
# One nm for the program and all the libraries: nm takes a fifth of a second to
# start, and the part loads some sixty libraries.
mapfile -t libs < <(ldd "$teil" | awk '/=> \// { print $3 }')
definiert=$(nm -D --defined-only "$prog" "${libs[@]}" | awk 'NF >= 3 { sub(/@.*/, "", $3); print $3 }' | sort -u)
fehlt=$(comm -23 <(echo "$offen") <(echo "$definiert"))
if [ -n "$fehlt" ]; then
  echo "Symbols of the window part that nothing defines:"
  c++filt <<<"$fehlt" | sed 's/^/  /'
  fehler=1
fi
exit $fehler
