#!/bin/bash
# Remote READ and WRITE through openFT profiles against the openFT host peer
# (tests/peers/openft_host.py, on 127.0.0.1), plain and encrypted (UserCrypt 2),
# with a file of 1,000,000 records of 80 characters (81 MB): kalw -c reads it
# with READ 'profile R=name' and writes it back with WRITE. Against it, the
# file-send protocol with its test partner (tests/peers/fsend_partner.py) and
# the same file: kalw -c reads the handed file and writes it back, plain and
# packed. Every run's result is compared byte for byte (untimed). Medians of
# three runs.
#
# Usage: bench/openft_bench.sh [build folder]   (SAETZE and LAEUFE in the
# environment change the number of records and of runs)
set -u
BUILD=$(cd "${1:-build}" && pwd)
KALW=$BUILD/kalw
SRC=$(cd "$(dirname "$0")/.." && pwd)
HOSTPEER=$SRC/tests/peers/openft_host.py
FSEND=$SRC/tests/peers/fsend_partner.py
SAETZE=${SAETZE:-1000000}
LAEUFE=${LAEUFE:-3}

for p in python3 awk bc cmp; do
    command -v "$p" >/dev/null || { echo "missing: $p"; exit 1; }
done
[ -x "$KALW" ] || { echo "no kalw in $BUILD"; exit 1; }
[ -f "$HOSTPEER" ] || { echo "no openFT host peer: $HOSTPEER"; exit 1; }
[ -f "$FSEND" ] || { echo "no file-send partner: $FSEND"; exit 1; }

T=$(mktemp -d /tmp/kalw-openft-bench-XXXXXX)
PIDS=()
ende() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$T"
}
trap ende EXIT
export PYTHONDONTWRITEBYTECODE=1

# The file: as the host stores text (Latin-1 lines ended by LF) and as kalw
# reads and writes it locally.
awk -v n=$SAETZE 'BEGIN { for (i = 0; i < n; i++) printf "%09d ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop\n", i }' >"$T/gross.txt"
lokal=$T/lokal.txt
cp "$T/gross.txt" "$lokal"

# The security values kalw and the peer share (settings and peer options).
HASH=3A5F0C7E91B2D4486E1A9C3F57B0E2D48A6C1E3F
IV=0F1E2D3C4B5A69788796A5B4C3D2E1F0

wartedatei() { for _ in $(seq 1 3000); do [ -s "$1" ] && return 0; sleep 0.02; done; return 1; }

# The openFT host peer, serving one connection after another.
mkdir -p "$T/root"
cp "$T/gross.txt" "$T/root/GROSS"
python3 "$HOSTPEER" --root "$T/root" --port-file "$T/oft.port" --security pubkey \
    --hash-secret "$HASH" --init-vector "$IV" >"$T/peer.log" 2>&1 &
PIDS+=($!)
wartedatei "$T/oft.port" || { echo "the openFT host peer does not listen"; cat "$T/peer.log"; exit 1; }
OFTPORT=$(cat "$T/oft.port")

# kalw's settings and folders of its own.
export HOME=$T/home XDG_CONFIG_HOME=$T/cfg XDG_STATE_HOME=$T/state XDG_RUNTIME_DIR=$T/run TMPDIR=$T/tmp
unset APPDATA
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ZUB" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_HOME/ZUB" "$XDG_RUNTIME_DIR" "$TMPDIR"
{
    printf '[Settings]\nSplash=0\n[Filetransfer]\nFtHashSecret=%s\nFtInitVector=%s\n' "$HASH" "$IV"
    for p in OFT:0 OFTC:2; do
        printf '[FT_%s]\nHost=127.0.0.1\nPort=%s\nUserId=KALWTEST\nProfiltyp=openFT_BS2\nStdCode=0\nFTPartner=$FJAM\nFTName=KALW\nUserCrypt=%s\n' \
            "${p%%:*}" "$OFTPORT" "${p##*:}"
    done
} >"$XDG_CONFIG_HOME/ZUB/KALW.INI"
chmod 600 "$XDG_CONFIG_HOME/ZUB/KALW.INI"

# The file-send partner's cipher values, as the packer tests hold the editor to them.
PACKER=$SRC/tests/openft/packer_bytes.h
SUBST=$(python3 -c 'import re,sys; t=open(sys.argv[1]).read(); m=re.search(r"PACKER_SUBST_HEX =\s*((?:\"[0-9a-f]+\"\s*)+);", t); print("".join(re.findall(r"\"([0-9a-f]+)\"", m.group(1))))' "$PACKER")
SUFFIX=$(python3 -c 'import re,sys; print(re.search(r"PACKER_SUFFIX_HEX = \"([0-9a-f]+)\"", open(sys.argv[1]).read()).group(1))' "$PACKER")
[ ${#SUBST} = 512 ] && [ ${#SUFFIX} = 16 ] || { echo "no cipher values in $PACKER"; exit 1; }

sek() { date +%s.%N; }
# Seconds a command takes (its output discarded); a failure is counted in a file,
# as zeit runs in a subshell.
zeit() {
    local a b
    a=$(sek)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo x >>"$T/fehler"; }
    b=$(sek)
    echo "$b - $a" | bc
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
# The file a run left must equal the original.
gleich() { cmp -s "$1" "$2" || { echo "differs: $2 (from $3)" >&2; echo x >>"$T/fehler"; }; }
# kalw runs the commands; HALT 0 ends it with 0 whatever happened, so a message
# of an error (kalw -c writes them to stderr) fails the run.
kalwc() {
    printf '%s\nHALT 0\n' "$1" >"$T/start.kal"
    # -r: openFT refuses to write with the default maximum record length 32767.
    (cd "$T" && "$KALW" -e -r 32000 -c "$T/start.kal") 2>"$T/kalw.err" || return 1
    ! grep -Eqi 'fehler|error|nicht|abgebrochen|zeitüberschreitung' "$T/kalw.err"
}

# A file-send partner that hands gross.txt as $T/hand.dat (plain or packed
# write-back), started before the timed run.
fsendstart() {
    rm -f "$T/fs.port" "$T/hand.dat" "$T/fs.json" "$T/fs.json.records"
    local extra=()
    [ "$1" = packed ] && extra=(--crypt --cipher-subst "$SUBST" --cipher-suffix "$SUFFIX" --cipher-check 4B414C57,50414B31)
    python3 "$FSEND" --hand "$T/gross.txt" --hand-format lines --out "$T/hand.dat" --port-file "$T/fs.port" \
        --result "$T/fs.json" --code ANSI --connections 1 --max-seconds 900 "${extra[@]}" >"$T/fs.log" 2>&1 &
    FSPID=$!
    wartedatei "$T/fs.port" || { echo "the file-send partner does not listen"; cat "$T/fs.log"; exit 1; }
}
fsendende() {
    kill "$FSPID" 2>/dev/null
    wait "$FSPID" 2>/dev/null
}
# The partner took one complete write-back without a protocol error, and its
# records are the lines of gross.txt.
fsendgleich() {
    python3 - "$T/fs.json" "$T/gross.txt" <<'EOF' || { echo "file-send write-back differs ($3)" >&2; echo x >>"$T/fehler"; }
import json, struct, sys
r = json.load(open(sys.argv[1]))
assert r.get("complete_writes") and not r.get("errors"), r.get("errors")
daten = open(sys.argv[1] + ".records", "rb").read()
zeilen = open(sys.argv[2], "rb").read().split(b"\n")[:-1]
i = n = 0
while i < len(daten):
    l = struct.unpack(">I", daten[i:i + 4])[0]
    assert daten[i + 4:i + l] == zeilen[n], n
    i += l
    n += 1
assert n == len(zeilen), (n, len(zeilen))
EOF
}

sed 's/$/\r/' "$T/gross.txt" >"$T/gross_crlf.txt"
for art in plain encrypted; do
    if [ $art = plain ]; then prof=OFT; fsart=plain; else prof=OFTC; fsart=packed; fi
    for richtung in lesen schreiben; do
        k=(); f=()
        for _ in $(seq 1 $LAEUFE); do
            rm -f "$T/pruef.txt" "$T/root/ZURUECK"
            if [ $richtung = lesen ]; then
                k+=("$(zeit kalwc "READ '$prof R=GROSS'")")
                # What the timed run read, written out afterwards (not timed).
                kalwc "READ '$prof R=GROSS'
WRITE '$T/pruef.txt',O" >/dev/null 2>&1
                # A fetched text file ends its lines with CR LF, and so does the area read from it.
                gleich "$T/gross_crlf.txt" "$T/pruef.txt" "kalw openFT READ $art"
                fsendstart $fsart
                f+=("$(zeit kalwc "READ '$T/hand.dat'")")
                fsendende
            else
                k+=("$(zeit kalwc "READ '$lokal'
WRITE '$prof R=ZURUECK'")")
                gleich "$lokal" "$T/root/ZURUECK" "kalw openFT WRITE $art"
                fsendstart $fsart
                f+=("$(zeit kalwc "READ '$T/hand.dat'
WRITE")")
                fsendende
                fsendgleich "$T/fs.json" "$T/gross.txt" "$fsart"
            fi
        done
        km=$(median "${k[@]}"); fm=$(median "${f[@]}")
        printf '%-9s %-9s openFT %6.2f s   file-send %6.2f s   ratio %.2f\n' "$art" "$richtung" "$km" "$fm" "$(echo "$km / $fm" | bc -l)"
    done
done
if [ -s "$T/fehler" ]; then
    echo "$(wc -l <"$T/fehler") runs failed or left a different file: the figures do not count"
    exit 1
fi
