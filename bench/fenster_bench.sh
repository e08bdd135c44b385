#!/usr/bin/env bash
# Times opening a file in the window: from the start of `kalw FILE` until a
# window whose title names the file exists, on a private X server (Xvfb), with
# the same for gvim, and beside them the parts the window's figure is judged
# against: KALW's READ of the file without display (a command file with READ
# and HALT) and KALW's start with an empty window. The runs take turns between
# the contestants, each round starting one contestant later, so a machine that
# slows down meanwhile slows all of them and no run always follows the same
# one; the median of the runs counts. Each window program is closed through its
# window (as a window manager's close button does) once its title appeared and
# must end with exit status 0; the file must be unchanged afterwards. With -z
# the harness rests before each run, so that a host that takes back free memory
# has taken what the last run freed (as compare_editors.sh -z).
#
# Usage: bench/fenster_bench.sh [-n records] [-r runs] [-b build-dir] [-v other-dir] [-z secs] [-k]
#   -n  records of 80 columns (default 2000000), generated as compare_editors.sh does
#   -r  runs per contestant (default 3)
#   -b  build folder holding kalw (default build-rel, then build)
#   -v  a second folder holding a kalw (with its data files) to compare with, e.g.
#       a copy of the build before a change: its window and READ take turns too
#   -z  seconds to rest before each run (default 0; 3 gives fresh-machine memory)
#   -k  keep the work folder
# Needs Xvfb, python3 and libX11; gvim comes from scripts/install-bench-deps.sh
# (vim-gtk3) and is optional.
set -euo pipefail

QUELLE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SAETZE=2000000
LAEUFE=3
BAUVERZ=""
BEHALTEN=0
ANDERES=""
RUHE=0
while getopts "n:r:b:v:z:kh" opt; do
  case $opt in
    n) SAETZE=$OPTARG ;;
    r) LAEUFE=$OPTARG ;;
    b) BAUVERZ=$OPTARG ;;
    v) ANDERES=$OPTARG ;;
    z) RUHE=$OPTARG ;;
    k) BEHALTEN=1 ;;
    *) sed -n '2,/^set /s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 2 ;;
  esac
done
for zahl in "$SAETZE" "$LAEUFE"; do
  [[ $zahl =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $zahl" >&2; exit 2; }
done
[[ $RUHE =~ ^[0-9]+$ ]] || { echo "not a number of seconds: $RUHE" >&2; exit 2; }

if [[ -z $BAUVERZ ]]; then
  for v in "$QUELLE/build-rel" "$QUELLE/build"; do
    if [[ -x $v/kalw ]]; then BAUVERZ=$v; break; fi
  done
fi
if [[ -z $BAUVERZ || ! -x $BAUVERZ/kalw ]]; then
  echo "no build folder with kalw; build first:" >&2
  echo "  cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel -j4" >&2
  exit 2
fi
BAUVERZ=$(cd "$BAUVERZ" && pwd)
if [[ -f $BAUVERZ/CMakeCache.txt ]] &&
  ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$BAUVERZ/CMakeCache.txt"; then
  echo "note: $BAUVERZ is not a Release build; KALW's figures will be slow" >&2
fi
if [[ -n $ANDERES ]]; then
  [[ -x $ANDERES/kalw ]] || { echo "no kalw in $ANDERES" >&2; exit 2; }
  ANDERES=$(cd "$ANDERES" && pwd)
fi
command -v Xvfb >/dev/null || { echo "Xvfb is needed (Debian package xvfb)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 2; }
WARTEN=(python3 "$QUELLE/bench/fenster_warten.py")

BASIS=${TMPDIR:-/tmp}
[[ $BASIS =~ ^[A-Za-z0-9_./-]+$ ]] || BASIS=/tmp
W=$(mktemp -d "$BASIS/kalw-fenster-XXXXXX")
XPID=""
# shellcheck disable=SC2317 # called by the trap
aufraeumen() {
  [[ -n $XPID ]] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  if ((BEHALTEN)); then echo "work folder kept: $W"; else rm -rf "$W"; fi
}
trap aufraeumen EXIT

# A private home: settings (no splash), state, cache and runtime folders of
# both programs stay in the work folder. KALW wants its settings folder private.
H=$W/home
mkdir -p "$H/cfg/ZUB" "$H/state" "$H/cache" "$H/data" "$H/run" "$W/tmp"
printf '[Settings]\nSplash=0\n' >"$H/cfg/ZUB/KALW.INI"
chmod -R go-rwx "$H"

# The first free display from :90 on.
NR=90
while [[ -e /tmp/.X11-unix/X$NR || -e /tmp/.X$NR-lock ]]; do
  NR=$((NR + 1))
  ((NR < 190)) || { echo "no free X display number" >&2; exit 2; }
done
Xvfb ":$NR" -screen 0 1600x1000x24 -nolisten tcp >"$W/xvfb.log" 2>&1 &
XPID=$!
for ((i = 0; i < 500; i++)); do
  [[ -e /tmp/.X11-unix/X$NR ]] && break
  kill -0 "$XPID" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$W/xvfb.log" >&2; exit 2; }
  sleep 0.01
done

UMGEBUNG=(env -u WAYLAND_DISPLAY -u APPDATA -u QT_QPA_PLATFORM -u SESSION_MANAGER DISPLAY=":$NR" HOME="$H"
  XDG_CONFIG_HOME="$H/cfg" XDG_STATE_HOME="$H/state" XDG_CACHE_HOME="$H/cache" XDG_DATA_HOME="$H/data"
  XDG_RUNTIME_DIR="$H/run" TMPDIR="$W/tmp" TMP="$W/tmp" TEMP="$W/tmp")
KOPFLOS=(env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA QT_QPA_PLATFORM=offscreen HOME="$H"
  XDG_CONFIG_HOME="$H/cfg" XDG_STATE_HOME="$H/state" TMPDIR="$W/tmp" TMP="$W/tmp" TEMP="$W/tmp")

# Record i: its number in 9 digits, a blank, then letters shifted by i (as compare_editors.sh).
EIN=$W/records.txt
awk -v n="$SAETZE" 'BEGIN {
  ab = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; while (length(ab) < 106) ab = ab ab
  for (i = 0; i < n; i++) printf "%09d %s\n", i % 1000000000, substr(ab, (i + 10) % 26 + 1, 70)
}' >"$EIN"
SUMME=$(md5sum <"$EIN")
printf "READ '%s'\nHALT\n" "$EIN" >"$W/read.kdo"

HABEN_GVIM=0
command -v gvim >/dev/null && HABEN_GVIM=1

# One run; sets T (seconds). Window runs print their own time; a headless run is
# timed around the program.
Einmal() { # id
  local rc=0 t0 t1
  case $1 in
    kf) T=$("${UMGEBUNG[@]}" "${WARTEN[@]}" records.txt -- "$BAUVERZ/kalw" "$EIN" 2>"$W/lauf.err") || rc=$? ;;
    vf) T=$("${UMGEBUNG[@]}" "${WARTEN[@]}" records.txt -- "$ANDERES/kalw" "$EIN" 2>"$W/lauf.err") || rc=$? ;;
    ke) T=$("${UMGEBUNG[@]}" "${WARTEN[@]}" KALW -- "$BAUVERZ/kalw" 2>"$W/lauf.err") || rc=$? ;;
    gv) T=$("${UMGEBUNG[@]}" "${WARTEN[@]}" records.txt -- gvim -f -u NONE -U NONE -i NONE -N "$EIN" \
      2>"$W/lauf.err") || rc=$? ;;
    kr | vr)
      local prog=$BAUVERZ/kalw
      [[ $1 == vr ]] && prog=$ANDERES/kalw
      t0=$(date +%s%N)
      "${KOPFLOS[@]}" "$prog" -e -c "$W/read.kdo" </dev/null >/dev/null 2>"$W/lauf.err" || rc=$?
      t1=$(date +%s%N)
      T=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
      ;;
  esac
  ((rc == 0)) && [[ $(md5sum <"$EIN") == "$SUMME" ]]
}

Median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

declare -A NAME ZEITEN STAND
NAME[kf]="KALW window with the file"
NAME[kr]="KALW READ without display"
NAME[ke]="KALW empty window"
NAME[gv]="gvim with the file"
NAME[vf]="other KALW window, file"
NAME[vr]="other KALW READ"
TEILNEHMER=(kf kr ke)
[[ -n $ANDERES ]] && TEILNEHMER+=(vf vr)
((HABEN_GVIM)) && TEILNEHMER+=(gv)
for id in "${TEILNEHMER[@]}"; do ZEITEN[$id]=""; STAND[$id]=ok; done
for ((i = 1; i <= LAEUFE; i++)); do
  # Each round starts one contestant later: a run is not always the one after
  # the same other run, whose freed memory it would always get.
  for ((p = 0; p < ${#TEILNEHMER[@]}; p++)); do
    id=${TEILNEHMER[$(((p + i - 1) % ${#TEILNEHMER[@]}))]}
    [[ ${STAND[$id]} == ok ]] || continue
    ((RUHE == 0)) || sleep "$RUHE"
    if ! Einmal "$id"; then
      echo "${NAME[$id]}: run $i failed" >&2
      sed -n '1,15p' "$W/lauf.err" >&2
      STAND[$id]=FAILED
      continue
    fi
    ZEITEN[$id]+=" $T"
  done
done

declare -A SEK
echo "Opening $SAETZE records of 80 columns ($(stat -c %s "$EIN") bytes), median of $LAEUFE runs"
((RUHE == 0)) || echo "  (a rest of $RUHE s before each run)"
for id in "${TEILNEHMER[@]}"; do
  SEK[$id]=$(echo "${ZEITEN[$id]}" | Median)
  printf "  %-28s %8s s   (%s)\n" "${NAME[$id]}" "${SEK[$id]:-FAILED}" "${ZEITEN[$id]# }"
done
Verhaeltnis() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "-" }'; }
if [[ -n ${SEK[kf]} && -n ${SEK[kr]} && -n ${SEK[ke]} ]]; then
  BASIS_ZEIT=$(awk -v a="${SEK[kr]}" -v b="${SEK[ke]}" 'BEGIN { print a + b }')
  echo "  KALW window / (READ + empty window): $(Verhaeltnis "${SEK[kf]}" "$BASIS_ZEIT") (goal <= 1.10)"
fi
if [[ -n $ANDERES && -n ${SEK[kf]} && -n ${SEK[vf]} ]]; then
  echo "  KALW window / other KALW window:     $(Verhaeltnis "${SEK[kf]}" "${SEK[vf]}")"
fi
if ((HABEN_GVIM)) && [[ -n ${SEK[kf]} && -n ${SEK[gv]} ]]; then
  echo "  KALW window / gvim:                  $(Verhaeltnis "${SEK[kf]}" "${SEK[gv]}") (goal <= 0.60)"
fi
FEHLER=0
for id in "${TEILNEHMER[@]}"; do [[ ${STAND[$id]} == ok ]] || FEHLER=1; done
exit $FEHLER
