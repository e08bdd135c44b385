#!/usr/bin/env bash
# Compares KALW with other editors and tools on the jobs users run every day,
# all on the same generated files in one run. Every run starts the program
# (start-up included); the runs of a job take turns between the contestants,
# each round starting one contestant later, so a machine that slows down
# meanwhile slows all of them and no run always follows the same one; the
# median of the runs counts. Every output is checked against a peer's (or the input), so
# each timed run did the whole work; a wrong output marks the contestant.
# Before each timed run the disk is synced (untimed), so every run starts
# without another run's or the preparation's unwritten data. With -z the
# harness also rests before each run: a virtual machine whose host takes back
# free memory (free page reporting, about 2 s after it was freed) then backs
# every page a run touches anew, as on a freshly started machine.
#
# Jobs (-j, comma-separated; default all):
#   copy     read a file and write it to a second file (KALW memory and OPEN mode)
#   rw       read a file and write it back over itself (backup copy on); its peak
#            memory is that of the file read into memory
#   sort     sort on columns 10-20, read and written back
#   change   ON & CHANGE 'CUSTNO' TO 'CUSTID' on a quarter of the records, written back
#   find     ON & FIND 'PERFORM' after READ (time above the read), marking a quarter
#   list     ON & PRINT 'PERFORM' N after READ (time above the read), the quarter
#            listed headless to standard error, against grep writing them to a file
#   compare  COMPARE of two files with scattered changes, the listing written out
#   pwalk    READ in OPEN mode with headers in the page file (P) of 4x the records,
#            then ON & PRINT 'PERFORM' N listing a quarter of them; time and memory
#   open     READ in OPEN mode (O): memory as a multiple of the file size
#   mem      READ of 4x the records into memory, then HALT: time and peak memory
#            as a multiple of the file size, against vim holding the same file
#   faults   READ of the main file into memory: page faults (minor, major) per
#            record, from the kernel's count of the run (/usr/bin/time %R %F)
#
# Usage: bench/compare_editors.sh [-n records] [-r runs] [-b build-dir] [-j jobs] [-z secs] [-k]
#   -n  records of the main files (default 2000000; compare takes n/2, pwalk and mem 4n)
#   -r  runs per contestant and job; the median counts (default 3)
#   -b  build folder holding kalw (default build-rel, then build)
#   -j  jobs to run (default all)
#   -z  seconds to rest before each timed run (default 0; 3 gives fresh-machine memory)
#   -k  keep the work folder
# The peers are optional packages: scripts/install-bench-deps.sh (vim, the).
set -euo pipefail

QUELLE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SAETZE=2000000
LAEUFE=3
BAUVERZ=""
BEHALTEN=0
JOBS="copy,rw,sort,change,find,list,compare,pwalk,open,mem,faults"
RUHE=0
while getopts "n:r:b:j:z:kh" opt; do
  case $opt in
    n) SAETZE=$OPTARG ;;
    r) LAEUFE=$OPTARG ;;
    b) BAUVERZ=$OPTARG ;;
    j) JOBS=$OPTARG ;;
    z) RUHE=$OPTARG ;;
    k) BEHALTEN=1 ;;
    *) sed -n '2,/^set /s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 2 ;;
  esac
done
for zahl in "$SAETZE" "$LAEUFE"; do
  [[ $zahl =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $zahl" >&2; exit 2; }
done
[[ $RUHE =~ ^[0-9]+$ ]] || { echo "not a number of seconds: $RUHE" >&2; exit 2; }
((SAETZE >= 4000)) || { echo "at least 4000 records" >&2; exit 2; }
Job() { [[ ,$JOBS, == *,$1,* ]]; }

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
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }

# The file names go into command files and profiles inside quotes, so the work
# folder must not hold quotes or blanks: mktemp under a plain folder.
BASIS=${TMPDIR:-/tmp}
[[ $BASIS =~ ^[A-Za-z0-9_./-]+$ ]] || BASIS=/tmp
W=$(mktemp -d "$BASIS/kalw-compare-XXXXXX")
# shellcheck disable=SC2317 # called by the trap
aufraeumen() { if ((BEHALTEN)); then echo "work folder kept: $W"; else rm -rf "$W"; fi; }
trap aufraeumen EXIT
mkdir -p "$W/tmp" "$W/config" "$W/state/kalw/backup" "$W/state/kalw/autosave" "$W/lauf"

# KALW runs headless (no display) with a start-command file; its settings,
# state (backup copies) and temporary files stay in the work folder.
KALW=(env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA QT_QPA_PLATFORM=offscreen
  XDG_CONFIG_HOME="$W/config" XDG_STATE_HOME="$W/state" TMPDIR="$W/tmp" TMP="$W/tmp" TEMP="$W/tmp"
  "$BAUVERZ/kalw" -e -c)
VIM=(vim -es -u NONE -i NONE -N)
HABEN_VIM=0
HABEN_THE=0
command -v vim >/dev/null && HABEN_VIM=1
command -v the >/dev/null && HABEN_THE=1

# ---- the files --------------------------------------------------------------

# Record i: its number in 9 digits, a blank, then letters shifted by i.
Erzeuge_Buchstaben() { # file records
  awk -v n="$2" 'BEGIN {
    ab = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; while (length(ab) < 106) ab = ab ab
    for (i = 0; i < n; i++) printf "%09d %s\n", i % 1000000000, substr(ab, (i + 10) % 26 + 1, 70)
  }' >"$1"
}
# Columns 10-20: a blank and ten pseudo-random capitals (a fixed seed), then filler.
Erzeuge_Sortierbar() {
  awk -v n="$2" 'BEGIN {
    srand(4711); ab = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < n; i++) {
      k = ""; for (j = 0; j < 10; j++) k = k substr(ab, int(rand() * 26) + 1, 1)
      printf "%09d %s %s\n", i, k, "FILLER-TEXT-OF-THE-RECORD-FILLER-TEXT-OF-THE-RECORD-FILLER-TEX"
    }
  }' >"$1"
}
# Source-like lines: every fourth names CUSTNO, every fourth another one PERFORM.
Erzeuge_Quelltext() {
  awk -v n="$2" 'BEGIN {
    for (i = 0; i < n; i++) {
      if (i % 4 == 1) t = "           MOVE CUSTNO OF REC-IN TO WS-KEY-FIELD"
      else if (i % 4 == 3) t = "           PERFORM 2100-READ-NEXT THRU 2100-EXIT"
      else t = "           ADD 1 TO WS-COUNTER GIVING WS-RESULT"
      printf "%06d%-74s\n", i % 1000000, t
    }
  }' >"$1"
}
# The second of two compared files: 3000 changes spread over it, a third each
# changed, inserted and deleted lines.
Erzeuge_Geaendert() { # from to changes
  awk -v d="$3" 'NR == 1 { } { n[NR] = $0 } END {
    abstand = int(NR / (d + 1))
    for (i = 1; i <= NR; i++) {
      stelle = i % abstand == 0 && i / abstand <= d
      art = int(i / abstand) % 3
      if (stelle && art == 0) print n[i] " CHANGED"
      else if (stelle && art == 1) { print "INSERTED " n[i]; print n[i] }
      else if (!(stelle && art == 2)) print n[i]
    }
  }' "$1" >"$2"
}

# ---- measuring ----------------------------------------------------------------

declare -A SEK RSS STAND FEHLS
ZEILEN=()

# Runs "$@" once with a time limit; sets T (wall seconds), M (peak KB) and F
# (minor and major page faults, blank-separated).
Einmal() {
  local t0 t1 rc=0
  t0=$(date +%s%N)
  /usr/bin/time -f "%M %R %F" -o "$W/rss" timeout 1800 "$@" </dev/null >"$W/lauf.out" 2>"$W/lauf.err" || rc=$?
  t1=$(date +%s%N)
  T=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  read -r M F1 F2 < <(tail -n 1 "$W/rss")
  F="$F1 $F2"
  return $rc
}

Median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# A contestant <id> of a job: Name_<id> names it, Vor_<id> prepares a run, the
# array C_<id> is the command, Pruef_<id> checks the output (0 = good);
# ERLAUBT[<id>] is an exit status that counts as success besides 0. The runs of
# all contestants of a job take turns.
declare -A ERLAUBT
Job_Messen() { # job title, then contestant ids
  local job=$1 titel=$2 i id
  shift 2
  local -A zeiten speicher kleinf grossf
  for id in "$@"; do zeiten[$id]=""; speicher[$id]=""; kleinf[$id]=""; grossf[$id]=""; STAND["$job/$id"]=ok; done
  local -a reihe=("$@")
  local p
  for ((i = 1; i <= LAEUFE; i++)); do
    # Each round starts one contestant later: a run is not always the one after
    # the same other run, whose freed memory it would always get.
    for ((p = 0; p < ${#reihe[@]}; p++)); do
      id=${reihe[$(((p + i - 1) % ${#reihe[@]}))]}
      [[ ${STAND["$job/$id"]} == ok ]] || continue
      "Vor_$id"
      # The preparation's copies reach the disk before the clock starts: a
      # contestant that syncs its output (KALW) would otherwise also wait for
      # the copy that the harness made, or for the last contestant's output.
      sync
      ((RUHE == 0)) || sleep "$RUHE"
      local -n befehl="C_$id"
      local rc=0
      Einmal "${befehl[@]}" || rc=$?
      unset -n befehl
      if ((rc != 0 && rc != ${ERLAUBT[$id]:-0})) || ! "Pruef_$id"; then
        echo "$titel / $(Name_$id): run $i failed" >&2
        sed -n '1,15p' "$W/lauf.err" >&2
        STAND["$job/$id"]=FAILED
        continue
      fi
      zeiten[$id]+=" $T"
      speicher[$id]+=" $M"
      kleinf[$id]+=" ${F% *}"
      grossf[$id]+=" ${F#* }"
    done
  done
  for id in "$@"; do
    SEK["$job/$id"]=$(echo "${zeiten[$id]}" | Median)
    RSS["$job/$id"]=$(echo "${speicher[$id]}" | Median)
    FEHLS["$job/$id"]="$(echo "${kleinf[$id]}" | Median) $(echo "${grossf[$id]}" | Median)"
    ZEILEN+=("$job/$id/$titel")
  done
}


# ---- job: copy --------------------------------------------------------------

if Job copy || Job rw || Job open || Job faults; then
  EIN=$W/records.txt
  Erzeuge_Buchstaben "$EIN" "$SAETZE"
fi

if Job copy; then
  AUS=$W/out.txt
  printf "READ '%s'\nWRITE '%s',O\nHALT\n" "$EIN" "$AUS" >"$W/copy-m.kdo"
  printf "READ '%s',O\nWRITE '%s',O\nHALT\n" "$EIN" "$AUS" >"$W/copy-o.kdo"
  printf "'ffile %s'\n'qquit'\n" "$AUS" >"$W/copy.the"
  Name_cm() { echo "KALW memory"; }
  Name_co() { echo "KALW OPEN"; }
  Name_cv() { echo "vim"; }
  Name_ct() { echo "the"; }
  Vor_cm() { rm -f "$AUS"; }
  Vor_co() { rm -f "$AUS"; }
  Vor_cv() { rm -f "$AUS"; }
  Vor_ct() { rm -f "$AUS"; }
  C_cm=("${KALW[@]}" "$W/copy-m.kdo")
  C_co=("${KALW[@]}" "$W/copy-o.kdo")
  C_cv=("${VIM[@]}" -c "w! $AUS" -c 'qa!' "$EIN")
  C_ct=(the -b -q -p "$W/copy.the" "$EIN")
  Pruef_cm() { cmp -s "$EIN" "$AUS"; }
  Pruef_co() { cmp -s "$EIN" "$AUS"; }
  Pruef_cv() { cmp -s "$EIN" "$AUS"; }
  Pruef_ct() { cmp -s "$EIN" "$AUS"; }
  teilnehmer=(cm co)
  ((HABEN_VIM)) && teilnehmer+=(cv)
  ((HABEN_THE)) && teilnehmer+=(ct)
  Job_Messen copy "read, write to a second file" "${teilnehmer[@]}"
fi

# ---- job: rw -----------------------------------------------------------------

if Job rw; then
  F=$W/lauf/rw.txt
  printf "READ '%s'\nWRITE ,O\nHALT\n" "$F" >"$W/rw.kdo"
  printf "'ffile'\n'qquit'\n" >"$W/rw.the"
  Name_rk() { echo "KALW"; }
  Name_rv() { echo "vim"; }
  Name_rt() { echo "the"; }
  Name_rs() { echo "sed -i"; }
  for id in rk rv rt rs; do eval "Vor_$id() { rm -f \"$W/lauf\"/*; cp \"$EIN\" \"$F\"; }"; done
  for id in rk rv rt rs; do eval "Pruef_$id() { cmp -s \"$EIN\" \"$F\"; }"; done
  C_rk=("${KALW[@]}" "$W/rw.kdo")
  C_rv=("${VIM[@]}" -c 'w' -c 'qa!' "$F")
  C_rt=(the -b -q -p "$W/rw.the" "$F")
  C_rs=(sed -i -e '' "$F")
  teilnehmer=(rk rs)
  ((HABEN_VIM)) && teilnehmer+=(rv)
  ((HABEN_THE)) && teilnehmer+=(rt)
  Job_Messen rw "read, write back (backup copy on)" "${teilnehmer[@]}"
fi

# ---- job: sort ---------------------------------------------------------------

if Job sort; then
  SEIN=$W/sort-in.txt
  SREF=$W/sort-ref.txt
  F=$W/lauf/sort.txt
  Erzeuge_Sortierbar "$SEIN" "$SAETZE"
  LC_ALL=C sort --parallel=1 -s -t $'\t' -k1.10,1.20 "$SEIN" >"$SREF"
  printf "READ '%s'\nSORT :10-20\nWRITE ,O\nHALT\n" "$F" >"$W/sort.kdo"
  printf "'sort * a 10 20'\n'ffile'\n'qquit'\n" >"$W/sort.the"
  Name_sk() { echo "KALW"; }
  Name_sg() { echo "GNU sort (one thread)"; }
  Name_sv() { echo "vim"; }
  Name_st() { echo "the"; }
  for id in sk sg sv st; do eval "Vor_$id() { rm -f \"$W/lauf\"/*; cp \"$SEIN\" \"$F\"; }"; done
  for id in sk sg sv st; do eval "Pruef_$id() { cmp -s \"$SREF\" \"$F\"; }"; done
  C_sk=("${KALW[@]}" "$W/sort.kdo")
  C_sg=(env LC_ALL=C sort --parallel=1 -s -t $'\t' -k1.10,1.20 -o "$F" "$F")
  C_sv=("${VIM[@]}" -c 'sort r /\%10c.\{11}/' -c 'w' -c 'qa!' "$F")
  C_st=(the -b -q -p "$W/sort.the" "$F")
  teilnehmer=(sk sg)
  ((HABEN_VIM)) && teilnehmer+=(sv)
  ((HABEN_THE)) && teilnehmer+=(st)
  Job_Messen sort "SORT columns 10-20, read, written back" "${teilnehmer[@]}"
fi

# ---- jobs: change and find ----------------------------------------------------

if Job change || Job find || Job list; then
  QEIN=$W/source.txt
  Erzeuge_Quelltext "$QEIN" "$SAETZE"
fi

if Job change; then
  CREF=$W/change-ref.txt
  F=$W/lauf/change.txt
  sed 's/CUSTNO/CUSTID/g' "$QEIN" >"$CREF"
  printf "READ '%s'\nON & CHANGE 'CUSTNO' TO 'CUSTID'\nWRITE ,O\nHALT\n" "$F" >"$W/change.kdo"
  printf "'change /CUSTNO/CUSTID/ * *'\n'ffile'\n'qquit'\n" >"$W/change.the"
  Name_ak() { echo "KALW"; }
  Name_as() { echo "sed -i"; }
  Name_av() { echo "vim"; }
  Name_at() { echo "the"; }
  for id in ak as av at; do eval "Vor_$id() { rm -f \"$W/lauf\"/*; cp \"$QEIN\" \"$F\"; }"; done
  for id in ak as av at; do eval "Pruef_$id() { cmp -s \"$CREF\" \"$F\"; }"; done
  C_ak=("${KALW[@]}" "$W/change.kdo")
  C_as=(sed -i 's/CUSTNO/CUSTID/g' "$F")
  C_av=("${VIM[@]}" -c '%s/CUSTNO/CUSTID/g' -c 'w' -c 'qa!' "$F")
  C_at=(the -b -q -p "$W/change.the" "$F")
  teilnehmer=(ak as)
  ((HABEN_VIM)) && teilnehmer+=(av)
  ((HABEN_THE)) && teilnehmer+=(at)
  Job_Messen change "ON CHANGE CUSTNO TO CUSTID ($((SAETZE / 4)) records), written back" "${teilnehmer[@]}"
fi

if Job find; then
  # The marks are proven by a run that deletes the marked records (DMR) and
  # writes the rest: it must equal grep -v.
  FREF=$W/find-ref.txt
  FAUS=$W/find-out.txt
  grep -v PERFORM "$QEIN" >"$FREF"
  printf "READ '%s'\nON & FIND 'PERFORM'\nDMR\nWRITE '%s',O\nHALT\n" "$QEIN" "$FAUS" >"$W/find-check.kdo"
  "${KALW[@]}" "$W/find-check.kdo" </dev/null >/dev/null 2>&1 || true
  printf "READ '%s'\nHALT\n" "$QEIN" >"$W/find-read.kdo"
  printf "READ '%s'\nON & FIND 'PERFORM'\nHALT\n" "$QEIN" >"$W/find.kdo"
  ANZ=$(grep -c PERFORM "$QEIN")
  Name_fr() { echo "KALW READ alone"; }
  Name_fk() { echo "KALW READ + ON FIND"; }
  Name_fg() { echo "grep -c"; }
  Vor_fr() { :; }
  Vor_fk() { :; }
  Vor_fg() { :; }
  C_fr=("${KALW[@]}" "$W/find-read.kdo")
  C_fk=("${KALW[@]}" "$W/find.kdo")
  C_fg=(grep -c PERFORM "$QEIN")
  Pruef_fr() { :; }
  Pruef_fk() { cmp -s "$FREF" "$FAUS"; }
  Pruef_fg() { [[ $(cat "$W/lauf.out") == "$ANZ" ]]; }
  Job_Messen find "ON FIND PERFORM ($ANZ records) after READ" fr fk fg
fi

if Job list; then
  # The listing goes to standard error at the end of the run; grep writes the
  # same lines to a file.
  LREF=$W/list-ref.txt
  LAUS=$W/list-grep.txt
  grep PERFORM "$QEIN" >"$LREF"
  printf "READ '%s'\nHALT\n" "$QEIN" >"$W/list-read.kdo"
  printf "READ '%s'\nON & PRINT 'PERFORM' N\nHALT\n" "$QEIN" >"$W/list.kdo"
  Name_lr() { echo "KALW READ alone"; }
  Name_lk() { echo "KALW READ + ON PRINT N"; }
  Name_lg() { echo "grep to a file"; }
  Vor_lr() { :; }
  Vor_lk() { :; }
  Vor_lg() { rm -f "$LAUS"; }
  C_lr=("${KALW[@]}" "$W/list-read.kdo")
  C_lk=("${KALW[@]}" "$W/list.kdo")
  C_lg=(sh -c 'exec grep PERFORM "$1" >"$2"' grep "$QEIN" "$LAUS")
  Pruef_lr() { :; }
  Pruef_lk() { cmp -s "$LREF" "$W/lauf.err"; }
  Pruef_lg() { cmp -s "$LREF" "$LAUS"; }
  Job_Messen list "ON PRINT PERFORM N ($(wc -l <"$LREF") records) after READ" lr lk lg
fi

# ---- job: compare ---------------------------------------------------------------

if Job compare; then
  VA=$W/cmp-a.txt
  VB=$W/cmp-b.txt
  LISTE=$W/cmp-list.txt
  Erzeuge_Buchstaben "$VA" $((SAETZE / 2))
  Erzeuge_Geaendert "$VA" "$VB" 3000
  # The listing (a new area's lines end in CR LF): three header lines, then each line with the line number
  # standing left (first area) or right (second area) of ten blanks.
  # A command file runs on its own data area; an input file's PROC lines put
  # the files into areas 1 and 2 and write the listing of area 9.
  printf "@PROC 1\n@READ '%s'\n@END\n@PROC 2\n@READ '%s'\n@END\n@COMPARE 1 WITH 2 LIST 9\n@PROC 9\n@WRITE '%s',O\n@END\n" \
    "$VA" "$VB" "$LISTE" >"$W/compare.inp"
  printf "INPUT '%s'\nHALT\n" "$W/compare.inp" >"$W/compare.kdo"
  Zeilen_Kalw() { tail -n +4 "$LISTE" | awk '{ sub(/\r$/, ""); print (substr($0, 1, 1) == " " ? ">" : "<") substr($0, 22) }'; }
  Zeilen_Diff() { sed -n 's/^\([<>]\) /\1/p' "$W/lauf.out"; }
  diff "$VA" "$VB" | sed -n 's/^\([<>]\) /\1/p' >"$W/cmp-ref.txt" || true
  Name_ck() { echo "KALW"; }
  Name_cd() { echo "diff"; }
  Vor_ck() { rm -f "$LISTE"; }
  Vor_cd() { :; }
  C_ck=("${KALW[@]}" "$W/compare.kdo")
  C_cd=(diff "$VA" "$VB")
  ERLAUBT[cd]=1 # differences found
  Pruef_ck() { [[ -s $LISTE ]] && Zeilen_Kalw | cmp -s - "$W/cmp-ref.txt"; }
  Pruef_cd() { Zeilen_Diff | cmp -s - "$W/cmp-ref.txt"; }
  Job_Messen compare "COMPARE 2 x $((SAETZE / 2)) records, 3000 changes" ck cd
fi

# ---- job: pwalk -----------------------------------------------------------------

if Job pwalk; then
  PEIN=$W/pwalk.txt
  Erzeuge_Quelltext "$PEIN" $((SAETZE * 4))
  grep PERFORM "$PEIN" >"$W/pwalk-ref.txt"
  # PRINT ... N writes the records found into the output protocol, which a run
  # without display writes to standard error at its end; vim counts them.
  printf "READ '%s',P\nON & PRINT 'PERFORM' N\nHALT\n" "$PEIN" >"$W/pwalk.kdo"
  PANZ=$(wc -l <"$W/pwalk-ref.txt")
  Name_pk() { echo "KALW P"; }
  Name_pv() { echo "vim"; }
  Vor_pk() { :; }
  Vor_pv() { :; }
  C_pk=("${KALW[@]}" "$W/pwalk.kdo")
  C_pv=("${VIM[@]}" -c 'let n = 0' -c 'g/PERFORM/let n += 1' -c 'put =n' -c '$p' -c 'qa!' "$PEIN")
  Pruef_pk() { cmp -s "$W/pwalk-ref.txt" "$W/lauf.err"; }
  Pruef_pv() { [[ $(tail -n 1 "$W/lauf.out") == "$PANZ" ]]; }
  teilnehmer=(pk)
  ((HABEN_VIM)) && teilnehmer+=(pv)
  Job_Messen pwalk "READ ,P of $((SAETZE * 4)) records, ON PRINT PERFORM N" "${teilnehmer[@]}"
  PGROESSE=$(stat -c %s "$PEIN")
fi

# ---- job: open -------------------------------------------------------------------

if Job open; then
  printf "READ '%s',O\nHALT\n" "$EIN" >"$W/open.kdo"
  Name_ok() { echo "KALW OPEN"; }
  Name_ov() { echo "vim"; }
  Vor_ok() { :; }
  Vor_ov() { :; }
  C_ok=("${KALW[@]}" "$W/open.kdo")
  C_ov=("${VIM[@]}" -c 'qa!' "$EIN")
  Pruef_ok() { :; }
  Pruef_ov() { :; }
  teilnehmer=(ok)
  ((HABEN_VIM)) && teilnehmer+=(ov)
  Job_Messen open "READ ,O" "${teilnehmer[@]}"
fi

# ---- job: mem ---------------------------------------------------------------------

if Job mem; then
  MEIN=$W/mem.txt
  Erzeuge_Buchstaben "$MEIN" $((SAETZE * 4))
  printf "READ '%s'\nHALT\n" "$MEIN" >"$W/mem.kdo"
  Name_mk() { echo "KALW memory"; }
  Name_mv() { echo "vim"; }
  Vor_mk() { :; }
  Vor_mv() { :; }
  C_mk=("${KALW[@]}" "$W/mem.kdo")
  C_mv=("${VIM[@]}" -c 'qa!' "$MEIN")
  Pruef_mk() { :; }
  Pruef_mv() { :; }
  teilnehmer=(mk)
  ((HABEN_VIM)) && teilnehmer+=(mv)
  Job_Messen mem "READ of $((SAETZE * 4)) records into memory" "${teilnehmer[@]}"
  MGROESSE=$(stat -c %s "$MEIN")
  rm -f "$MEIN"
fi

# ---- job: faults -----------------------------------------------------------------

if Job faults; then
  # The kernel counts a fault at each first touch of a page; pages faulted in
  # ahead by one call (madvise) are not counted, but cost their clearing all
  # the same, so the peak memory in pages is shown beside them.
  printf "READ '%s'\nHALT\n" "$EIN" >"$W/faults.kdo"
  printf "HALT\n" >"$W/faults-leer.kdo"
  Name_fe() { echo "KALW start alone"; }
  Name_fm() { echo "KALW READ memory"; }
  Vor_fe() { :; }
  Vor_fm() { :; }
  C_fe=("${KALW[@]}" "$W/faults-leer.kdo")
  C_fm=("${KALW[@]}" "$W/faults.kdo")
  Pruef_fe() { :; }
  Pruef_fm() { :; }
  Job_Messen faults "READ of $SAETZE records, page faults" fe fm
fi

# ---- report ------------------------------------------------------------------------

GROESSE=0
[[ -n ${EIN:-} && -f ${EIN:-} ]] && GROESSE=$(stat -c %s "$EIN")
echo
printf "%d records of 80 characters + LF per main file; median of %d runs, program start included\n" \
  "$SAETZE" "$LAEUFE"
((RUHE == 0)) || echo "a rest of $RUHE s before each run"
echo
printf "%-44s %-24s %9s %9s  %s\n" "job" "program" "seconds" "peak MB" "output"
fehler=0
for z in "${ZEILEN[@]}"; do
  job=${z%%/*}
  rest=${z#*/}
  id=${rest%%/*}
  titel=${rest#*/}
  s=${SEK["$job/$id"]:--}
  m=${RSS["$job/$id"]:--}
  [[ $m != - ]] && m=$(awk -v k="$m" 'BEGIN { printf "%.0f", k / 1024 }')
  st=${STAND["$job/$id"]}
  [[ $st == ok ]] && st="checked" || fehler=1
  printf "%-44s %-24s %9s %9s  %s\n" "$titel" "$(Name_$id)" "$s" "$m" "$st"
done

Verh() { # a b: a / b, or n/a
  local a=${SEK[$1]:-} b=${SEK[$2]:-}
  if [[ -n $a && -n $b ]]; then awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; else echo "n/a"; fi
}
Schneller() { # the smaller time of two keys
  local a=${SEK[$1]:-} b=${SEK[$2]:-}
  if [[ -z $a ]]; then echo "$2"; elif [[ -z $b ]]; then echo "$1"; else
    awk -v a="$a" -v b="$b" -v x="$1" -v y="$2" 'BEGIN { print (a <= b) ? x : y }'; fi
}
echo
echo "ratios (below 1: KALW faster)"
if Job rw; then
  echo "  rw:      KALW / faster of vim and the   $(Verh rw/rk "$(Schneller rw/rv rw/rt)")"
  echo "           KALW / sed -i                   $(Verh rw/rk rw/rs)"
  # The peak is the file read into memory: the write adds little.
  [[ -n ${RSS[rw/rk]:-} ]] && ((GROESSE > 0)) &&
    echo "           KALW peak memory / file size    $(awk -v m="${RSS[rw/rk]}" -v g="$GROESSE" 'BEGIN { printf "%.2f", m * 1024 / g }')"
fi
if Job sort; then echo "  sort:    KALW / GNU sort                 $(Verh sort/sk sort/sg)"; fi
if Job change; then echo "  change:  KALW / sed                      $(Verh change/ak change/as)"; fi
if Job find && [[ -n ${SEK[find/fk]:-} && -n ${SEK[find/fr]:-} && -n ${SEK[find/fg]:-} ]]; then
  ueber=$(awk -v a="${SEK[find/fk]}" -v b="${SEK[find/fr]}" 'BEGIN { printf "%.3f", a - b }')
  echo "  find:    KALW above the read ${ueber} s / grep $(awk -v a="$ueber" -v b="${SEK[find/fg]}" 'BEGIN { printf "%.2f", a / b }')"
fi
if Job list && [[ -n ${SEK[list/lk]:-} && -n ${SEK[list/lr]:-} && -n ${SEK[list/lg]:-} ]]; then
  ueber=$(awk -v a="${SEK[list/lk]}" -v b="${SEK[list/lr]}" 'BEGIN { printf "%.3f", a - b }')
  echo "  list:    KALW above the read ${ueber} s / grep $(awk -v a="$ueber" -v b="${SEK[list/lg]}" 'BEGIN { printf "%.2f", a / b }')"
fi
if Job compare; then echo "  compare: KALW / diff                     $(Verh compare/ck compare/cd)"; fi
if Job pwalk; then
  echo "  pwalk:   KALW / vim                      $(Verh pwalk/pk pwalk/pv)"
  [[ -n ${RSS[pwalk/pk]:-} ]] &&
    echo "           KALW peak memory / file size    $(awk -v m="${RSS[pwalk/pk]}" -v g="$PGROESSE" 'BEGIN { printf "%.3f", m * 1024 / g }')"
fi
if Job open && ((GROESSE > 0)); then
  for id in ok ov; do
    [[ -n ${RSS[open/$id]:-} ]] &&
      echo "  open:    $(Name_$id) peak memory / file size $(awk -v m="${RSS[open/$id]}" -v g="$GROESSE" 'BEGIN { printf "%.2f", m * 1024 / g }')"
  done
fi
if Job mem && [[ -n ${MGROESSE:-} ]]; then
  echo "  mem:     KALW / vim                      $(Verh mem/mk mem/mv)"
  for id in mk mv; do
    [[ -n ${RSS[mem/$id]:-} ]] &&
      echo "           $(Name_$id) peak memory / file size $(awk -v m="${RSS[mem/$id]}" -v g="$MGROESSE" 'BEGIN { printf "%.3f", m * 1024 / g }')"
  done
fi
if Job faults && [[ -n ${RSS[faults/fm]:-} && -n ${RSS[faults/fe]:-} ]]; then
  # Above the start alone: what the read itself faulted and touched.
  read -r fm1 fm2 <<<"${FEHLS[faults/fm]}"
  read -r fe1 fe2 <<<"${FEHLS[faults/fe]}"
  echo "  faults:  READ minor / major faults per record (above the start)  $(awk -v a="$fm1" -v b="$fe1" -v n="$SAETZE" 'BEGIN { x = (a - b) / n; printf "%.4f", x < 0 ? 0 : x }') / $(awk -v a="$fm2" -v b="$fe2" -v n="$SAETZE" 'BEGIN { x = (a - b) / n; printf "%.4f", x < 0 ? 0 : x }')"
  echo "           pages of 4 KiB touched per record (peak memory above the start) $(awk -v a="${RSS[faults/fm]}" -v b="${RSS[faults/fe]}" -v n="$SAETZE" 'BEGIN { printf "%.4f", (a - b) / 4 / n }')"
fi
if ((!HABEN_VIM || !HABEN_THE)); then
  echo
  echo "vim or the is not installed; install both with: scripts/install-bench-deps.sh"
fi
exit $fehler
