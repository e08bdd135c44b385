#!/usr/bin/env bash
# Reads a generated file of fixed-length records and writes it to a second file,
# with KALW (memory mode and OPEN mode), vim in Ex mode and the in batch mode,
# and prints each editor's wall time (best of several runs, program start-up
# included), its peak memory and the ratios KALW/vim and KALW/the. Every
# output file is compared with the input, so each timed run did the whole work.
#
# Usage: bench/compare_editors.sh [-n records] [-l length] [-r runs] [-b build-dir] [-k]
#   -n  records in the file (default 2000000)
#   -l  characters per record, LF not counted (default 80)
#   -r  runs per editor; the fastest counts (default 3)
#   -b  build folder holding kalw (default build-rel, then build)
#   -k  keep the work folder
# The other editors are optional packages: scripts/install-bench-deps.sh.
set -euo pipefail

QUELLE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SAETZE=2000000
LAENGE=80
LAEUFE=3
BAUVERZ=""
BEHALTEN=0
while getopts "n:l:r:b:kh" opt; do
  case $opt in
    n) SAETZE=$OPTARG ;;
    l) LAENGE=$OPTARG ;;
    r) LAEUFE=$OPTARG ;;
    b) BAUVERZ=$OPTARG ;;
    k) BEHALTEN=1 ;;
    *) sed -n '8,15s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 2 ;;
  esac
done
for zahl in "$SAETZE" "$LAENGE" "$LAEUFE"; do
  [[ $zahl =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $zahl" >&2; exit 2; }
done
# The record text is a 10-character number field and letters; shorter records cannot hold it.
((LAENGE >= 10)) || { echo "records need at least 10 characters" >&2; exit 2; }

if [[ -z $BAUVERZ ]]; then
  for v in "$QUELLE/build-rel" "$QUELLE/build"; do
    if [[ -x $v/kalw ]]; then BAUVERZ=$v; break; fi
  done
fi
if [[ -z $BAUVERZ || ! -d $BAUVERZ ]]; then
  echo "no build folder with kalw; build first:" >&2
  echo "  cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel -j4" >&2
  exit 2
fi
BAUVERZ=$(cd "$BAUVERZ" && pwd)
if [[ -f $BAUVERZ/CMakeCache.txt ]] &&
  ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$BAUVERZ/CMakeCache.txt"; then
  echo "note: $BAUVERZ is not a Release build; KALW's figures will be slow" >&2
fi

# The file names go into command files and profiles inside quotes, so the work
# folder must not hold quotes or blanks: mktemp under a plain folder.
BASIS=${TMPDIR:-/tmp}
[[ $BASIS =~ ^[A-Za-z0-9_./-]+$ ]] || BASIS=/tmp
W=$(mktemp -d "$BASIS/kalw-compare-XXXXXX")
# shellcheck disable=SC2317 # called by the trap
aufraeumen() { if ((BEHALTEN)); then echo "work folder kept: $W"; else rm -rf "$W"; fi; }
trap aufraeumen EXIT
mkdir -p "$W/tmp" "$W/config" "$W/state"
EIN=$W/records.txt
AUS=$W/out.txt

# Record i: its number in 9 digits, a blank, then letters shifted by i.
awk -v n="$SAETZE" -v l="$LAENGE" 'BEGIN {
  ab = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  while (length(ab) < l + 26) ab = ab ab
  for (i = 0; i < n; i++) printf "%09d %s\n", i % 1000000000, substr(ab, (i + 10) % 26 + 1, l - 10)
}' >"$EIN"
GROESSE=$(stat -c %s "$EIN")
if ((GROESSE != SAETZE * (LAENGE + 1))); then
  echo "generated file has $GROESSE bytes, expected $((SAETZE * (LAENGE + 1)))" >&2
  exit 1
fi
cat "$EIN" >/dev/null # every editor finds the input in the page cache

ZEITPROG=""
if [[ -x /usr/bin/time ]]; then ZEITPROG=/usr/bin/time; fi

# Runs "$@" once; sets SEK (wall seconds) and RSS (peak KB, or "-").
# Returns the command's exit status.
Miss_Einmal() {
  local t0 t1 rc=0
  rm -f "$AUS"
  t0=$(date +%s%N)
  if [[ -n $ZEITPROG ]]; then
    "$ZEITPROG" -f %M -o "$W/rss" timeout 900 "$@" </dev/null >"$W/lauf.log" 2>&1 || rc=$?
  else
    timeout 900 "$@" </dev/null >"$W/lauf.log" 2>&1 || rc=$?
  fi
  t1=$(date +%s%N)
  SEK=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  RSS=-
  if [[ -n $ZEITPROG && -s $W/rss ]]; then RSS=$(tail -n 1 "$W/rss"); fi
  return $rc
}

declare -A ZEIT SPEICHER STAND
NAMEN=()

# Measures one editor: name, then the command. The fastest of the runs whose
# output equals the input counts; one wrong output marks the editor as failed.
Miss() {
  local name=$1 i rc beste="" besterss=-
  shift
  NAMEN+=("$name")
  for ((i = 1; i <= LAEUFE; i++)); do
    rc=0
    Miss_Einmal "$@" || rc=$?
    if ((rc != 0)) || ! cmp -s "$EIN" "$AUS"; then
      echo "$name: run $i failed (exit $rc$([[ -f $AUS ]] || echo ', no output file'))" >&2
      sed -n '1,20p' "$W/lauf.log" >&2
      STAND[$name]="FAILED"
      return 0
    fi
    if [[ -z $beste ]] || awk -v a="$SEK" -v b="$beste" 'BEGIN { exit !(a < b) }'; then
      beste=$SEK
      besterss=$RSS
    fi
  done
  ZEIT[$name]=$beste
  SPEICHER[$name]=$besterss
  STAND[$name]="identical"
  rm -f "$AUS"
}

Fehlt() {
  NAMEN+=("$1")
  STAND[$1]="missing"
}

# KALW runs headless (no display) with a start-command file; its settings,
# state and temporary files stay in the work folder.
KALW=(env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA QT_QPA_PLATFORM=offscreen
  XDG_CONFIG_HOME="$W/config" XDG_STATE_HOME="$W/state" TMPDIR="$W/tmp" TMP="$W/tmp" TEMP="$W/tmp"
  "$BAUVERZ/kalw" -e -c)

Kalw_Kdos() { # command file, read options
  printf "READ '%s'%s\nWRITE '%s',O\nHALT\n" "$EIN" "$2" "$AUS" >"$1"
}
Kalw_Kdos "$W/speicher.kdo" ""
Kalw_Kdos "$W/open.kdo" ",O"

# A small run first shows whether this build runs command files headless.
KALW_HEADLESS=0
if [[ -x $BAUVERZ/kalw ]]; then
  PROBE=$W/probe.txt
  head -n 3 "$EIN" >"$PROBE"
  printf "READ '%s'\nWRITE '%s',O\nHALT\n" "$PROBE" "$W/probe-out.txt" >"$W/probe.kdo"
  if timeout 60 "${KALW[@]}" "$W/probe.kdo" </dev/null >"$W/probe.log" 2>&1 && cmp -s "$PROBE" "$W/probe-out.txt"; then
    KALW_HEADLESS=1
  fi
fi

if ((KALW_HEADLESS)); then
  Miss "KALW memory" "${KALW[@]}" "$W/speicher.kdo"
  Miss "KALW OPEN" "${KALW[@]}" "$W/open.kdo"
else
  echo "kalw in $BAUVERZ does not run a command file headless yet:" >&2
  sed -n '1,10p' "$W/probe.log" 2>/dev/null >&2 || true
  echo "KALW figures come from the in-process reader and writer programs (no program start)." >&2
  # Reader program: memory and OPEN mode of its own file of 2,000,000 records of 80.
  # Writer program: the same count written from memory; OPEN mode's write is
  # taken as equal, since the texts then come from the source file in one pass.
  if [[ -x $BAUVERZ/bench_read_bench ]]; then
    TMPDIR="$W/tmp" "$BAUVERZ/bench_read_bench" >"$W/read.log" 2>&1 || true
    cat "$W/read.log" >&2
    lesen_m=$(awk '$1 == "memory" { print $2 }' "$W/read.log")
    lesen_o=$(awk '$1 == "OPEN" { print $3 }' "$W/read.log")
    schreiben=0
    stand="in-process, read only"
    if [[ -x $BAUVERZ/bench_write_bench ]]; then
      "$BAUVERZ/bench_write_bench" "$SAETZE" "$W/tmp" >"$W/write.log" 2>&1 || true
      cat "$W/write.log" >&2
      schreiben=$(awk '$1 == "CHAR:" { for (i = 1; i < NF; i++) if ($(i + 1) == "s") print $i }' "$W/write.log" | head -n 1)
      stand="in-process"
    else
      echo "no writer program yet: KALW's figures are reading only" >&2
    fi
    for art in memory OPEN; do
      name="KALW $art"
      NAMEN+=("$name")
      lesen=$lesen_m
      [[ $art == OPEN ]] && lesen=$lesen_o
      if [[ -n $lesen && -n $schreiben ]]; then
        ZEIT[$name]=$(awk -v a="$lesen" -v b="$schreiben" 'BEGIN { printf "%.3f", a + b }')
        SPEICHER[$name]=-
        STAND[$name]=$stand
      else
        STAND[$name]="FAILED"
      fi
    done
  else
    Fehlt "KALW memory"
    Fehlt "KALW OPEN"
  fi
fi

FEHLENDE=0
if command -v vim >/dev/null; then
  Miss "vim" vim -es -u NONE -i NONE -N -c "w! $AUS" -c 'qa!' "$EIN"
else
  Fehlt "vim"
  FEHLENDE=1
fi
if command -v the >/dev/null; then
  # the in batch mode runs the profile on the file and needs no terminal;
  # FFILE writes even when the target exists.
  printf "'ffile %s'\n'qquit'\n" "$AUS" >"$W/profil.the"
  Miss "the" the -b -q -p "$W/profil.the" "$EIN"
else
  Fehlt "the"
  FEHLENDE=1
fi

echo
printf "%d records of %d characters + LF (%.1f MB), read and written once per run;\n" \
  "$SAETZE" "$LAENGE" "$(awk -v g="$GROESSE" 'BEGIN { print g / 1e6 }')"
printf "wall time, fastest of %d runs, program start included (not for in-process figures)\n\n" "$LAEUFE"
printf "%-12s %10s %12s  %s\n" "editor" "seconds" "peak RSS MB" "output"
for n in "${NAMEN[@]}"; do
  z=${ZEIT[$n]:--}
  s=${SPEICHER[$n]:--}
  [[ $s != - ]] && s=$(awk -v k="$s" 'BEGIN { printf "%.0f", k / 1024 }')
  printf "%-12s %10s %12s  %s\n" "$n" "$z" "$s" "${STAND[$n]}"
done

Verhaeltnis() {
  local a=${ZEIT[$1]:-} b=${ZEIT[$2]:-}
  if [[ -n $a && -n $b ]]; then awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; else echo "n/a"; fi
}
echo
echo "ratios (below 1: KALW faster)"
printf "%-12s %10s %10s\n" "" "KALW/vim" "KALW/the"
for k in "KALW memory" "KALW OPEN"; do
  printf "%-12s %10s %10s\n" "$k" "$(Verhaeltnis "$k" vim)" "$(Verhaeltnis "$k" the)"
done

if ((FEHLENDE)); then
  echo
  echo "vim or the is not installed; install both with: scripts/install-bench-deps.sh"
fi
for n in "${NAMEN[@]}"; do
  [[ ${STAND[$n]} == FAILED ]] && exit 1
done
exit 0
