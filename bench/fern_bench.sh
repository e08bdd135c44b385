#!/bin/bash
# Remote READ and WRITE through transfer profiles against the transfer alone, in
# one run: a file of 1,000,000 records of 80 characters (81 MB) on a local
# vsftpd (plain FTP and FTPS with explicit TLS and a throwaway certificate) and a
# local sshd (both started here, on 127.0.0.1, with a test account that exists
# only inside them), read by kalw -c with READ 'profile R=name' and written back
# with WRITE, against curl (FTP, FTPS) and sftp (SFTP) fetching and storing the
# same file. A READ's records are written out afterwards (not timed) and
# compared with the file; a WRITE's file is compared on the server. A WRITE
# includes the local READ of the file: its own part is the run less a run of
# that READ alone. With a second build folder its kalw runs in the same rounds,
# interleaved (before/after). Medians of LAEUFE runs (default 3). RUHE seconds
# (default 0) of rest before each timed run let a host that takes back free
# memory take what the last run freed, as on a freshly started machine.
#
# Usage: bench/fern_bench.sh [build folder] [build folder before]   (needs root
# for the servers' private mount namespaces, vsftpd, sshd, curl and sftp)
set -u
BUILD=$(cd "${1:-build}" && pwd)
KALW=$BUILD/kalw
VORHER=
[ -n "${2:-}" ] && VORHER=$(cd "$2" && pwd)/kalw
SRC=$(cd "$(dirname "$0")/.." && pwd)
SAETZE=${SAETZE:-1000000}
LAEUFE=${LAEUFE:-3}
RUHE=${RUHE:-0}
case $RUHE in '' | *[!0-9]*) echo "RUHE: not a number of seconds: $RUHE" >&2; exit 2 ;; esac

for p in /usr/sbin/vsftpd /usr/sbin/sshd curl sftp openssl cc; do
    command -v "$p" >/dev/null || { echo "missing: $p"; exit 1; }
done
[ "$(id -u)" = 0 ] || { echo "needs root (private mount namespaces of the servers)"; exit 1; }
[ -x "$KALW" ] || { echo "no kalw in $BUILD"; exit 1; }
[ -z "$VORHER" ] || [ -x "$VORHER" ] || { echo "no kalw in $2"; exit 1; }

T=$(mktemp -d /tmp/kalw-fern-bench-XXXXXX)
chmod 755 "$T"
PIDS=()
ende() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$T"
}
trap ende EXIT

freierport() { python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }
wartebis() { for _ in $(seq 1 500); do (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0; sleep 0.02; done; return 1; }

# The file, on both hosts.
awk -v n=$SAETZE 'BEGIN { for (i = 0; i < n; i++) printf "%09d ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop\n", i }' >"$T/gross.txt"

# vsftpd with its own account kalwtest (uid 47110) in a private mount namespace.
FTPPW=Geheim-4711
FTPHOME=$T/ftp/home
mkdir -p "$FTPHOME" "$T/ftp/leer"
chown 47110:47110 "$FTPHOME"
cp "$T/gross.txt" "$FTPHOME/gross.txt" && chown 47110:47110 "$FTPHOME/gross.txt"
HASH=$(openssl passwd -6 -salt kalwsalz "$FTPPW")
printf 'root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\nkalwtest:x:47110:47110::%s:/bin/sh\n' "$FTPHOME" >"$T/ftp/passwd"
printf 'root:x:0:\nnogroup:x:65534:\nkalwtest:x:47110:\n' >"$T/ftp/group"
printf 'kalwtest:%s:19000:0:99999:7:::\n' "$HASH" >"$T/ftp/shadow"
chmod 600 "$T/ftp/shadow"
FTPPORT=$(freierport)
cat >"$T/ftp/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$FTPPORT
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
pam_service_name=vsftpd
nopriv_user=nobody
secure_chroot_dir=$T/ftp/leer
ssl_enable=YES
rsa_cert_file=$T/ftp/server.pem
rsa_private_key_file=$T/ftp/server-key.pem
allow_anon_ssl=NO
force_local_data_ssl=NO
force_local_logins_ssl=NO
ssl_tlsv1=YES
ssl_sslv2=NO
ssl_sslv3=NO
require_ssl_reuse=NO
ssl_ciphers=HIGH
EOF
# The throwaway certificate of the FTPS server, for 127.0.0.1.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=kalw-bench -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$T/ftp/server-key.pem" -out "$T/ftp/server.pem" 2>/dev/null || { echo "openssl req failed"; exit 1; }
unshare -m --propagation private sh -c "mount --bind $T/ftp/passwd /etc/passwd && mount --bind $T/ftp/group /etc/group && mount --bind $T/ftp/shadow /etc/shadow && exec /usr/sbin/vsftpd $T/ftp/vsftpd.conf" &
PIDS+=($!)
wartebis "$FTPPORT" || { echo "vsftpd does not answer"; exit 1; }

# sshd with the test account of tests/data/sftp.
SSHHOME=$T/ssh/home
mkdir -p "$SSHHOME"
cp "$T/gross.txt" "$SSHHOME/gross.txt"
SSHPW=pw-$RANDOM$RANDOM
ssh-keygen -q -t ed25519 -N "" -f "$T/ssh/hostkey"
cc -shared -fPIC -o "$T/ssh/testkonto.so" "$SRC/tests/data/sftp/sshd_testkonto.c" -ldl -lcrypt || exit 1
SSHPORT=$(freierport)
cat >"$T/ssh/sshd_config" <<EOF
Port $SSHPORT
ListenAddress 127.0.0.1
HostKey $T/ssh/hostkey
PidFile $T/ssh/sshd.pid
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
PermitRootLogin yes
StrictModes no
AuthorizedKeysFile none
Subsystem sftp internal-sftp
EOF
KALWTEST_USER=kalwtest KALWTEST_HOME=$SSHHOME KALWTEST_PW=$SSHPW LD_PRELOAD=$T/ssh/testkonto.so \
    unshare -m /bin/sh -c "mount -t tmpfs none /run && mkdir -m 755 /run/sshd && exec /usr/sbin/sshd -D -e -f $T/ssh/sshd_config" 2>"$T/ssh/log" &
PIDS+=($!)
wartebis "$SSHPORT" || { echo "sshd does not answer"; cat "$T/ssh/log"; exit 1; }

# kalw's settings (two profiles) and the host key known, in a home of its own.
export HOME=$T/home APPDATA=$T/appdata TMPDIR=$T/tmp SSL_CERT_FILE=$T/ftp/server.pem
mkdir -p "$HOME/.ssh" "$APPDATA/ZUB" "$TMPDIR"
chmod 700 "$HOME" "$APPDATA" "$APPDATA/ZUB" "$TMPDIR"
echo "[127.0.0.1]:$SSHPORT $(cut -d' ' -f1,2 "$T/ssh/hostkey.pub")" >"$HOME/.ssh/known_hosts"
cat >"$APPDATA/ZUB/KALW.INI" <<EOF
[FT_BFTP]
Host=127.0.0.1
Port=$FTPPORT
UserId=kalwtest
LogonPass=$FTPPW
Profiltyp=FTP_UNIX
UebMode=1
FtpPassiv=1
[FT_BFTPS]
Host=127.0.0.1
Port=$FTPPORT
UserId=kalwtest
LogonPass=$FTPPW
Profiltyp=FTP_UNIX
UebMode=1
FtpPassiv=1
UserCrypt=2
[FT_BSSH]
Host=127.0.0.1
Port=$SSHPORT
UserId=kalwtest
LogonPass=$SSHPW
Profiltyp=FTP_SSH
UebMode=1
EOF
chmod 600 "$APPDATA/ZUB/KALW.INI"
printf '#!/bin/sh\necho %s\n' "$SSHPW" >"$T/askpass" && chmod 700 "$T/askpass"

sek() { date +%s.%N; }
# Seconds a command takes (its output discarded); a failure is counted in a file,
# as zeit runs in a subshell.
zeit() {
    local a b
    [ "$RUHE" = 0 ] || sleep "$RUHE"
    a=$(sek)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo x >>"$T/fehler"; }
    b=$(sek)
    echo "$b - $a" | bc
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
# The file a run left must equal the original.
gleich() { cmp -s "$1" "$2" || { echo "differs: $2 (from $3)" >&2; echo x >>"$T/fehler"; }; }
# kalw ($1) runs the commands; HALT 0 ends it with 0 whatever happened, so a
# message of an error (kalw -c writes them to stderr) fails the run. The SSH
# library finds known hosts in the account's home from the password database,
# not in $HOME: a private mount namespace shows the bench's home there.
KONTOHOME=$(getent passwd "$(id -u)" | cut -d: -f6)
kalwc() {
    printf '%s\nHALT 0\n' "$2" >"$T/start.kal"
    unshare -m --propagation private sh -c 'mount --bind "$1" "$2" && exec "$3" -c "$4"' sh \
        "$HOME" "$KONTOHOME" "$1" "$T/start.kal" 2>"$T/kalw.err" || return 1
    ! grep -Eqi 'fehler|error|nicht' "$T/kalw.err"
}
ftpurl() { echo "ftp://kalwtest:$FTPPW@127.0.0.1:$FTPPORT/$1"; }
# The transfer alone: a fetch ($2 lesen) or store ($2 schreiben) of kind $1.
peer() {
    local art=$1 richtung=$2 lokal=$3 fern=$4 tls=()
    [ "$art" = ftps ] && tls=(--ssl-reqd --cacert "$T/ftp/server.pem")
    if [ "$art" = sftp ]; then
        local kdo="get $fern $lokal"
        [ "$richtung" = schreiben ] && kdo="put $lokal $fern"
        env SSH_ASKPASS="$T/askpass" SSH_ASKPASS_REQUIRE=force sh -c "echo '$kdo' | sftp -q -P $SSHPORT -oUserKnownHostsFile=$HOME/.ssh/known_hosts kalwtest@127.0.0.1"
    elif [ "$richtung" = lesen ]; then
        curl -s "${tls[@]}" -o "$lokal" "$(ftpurl "$fern")"
    else
        curl -s "${tls[@]}" -T "$lokal" "$(ftpurl "$fern")"
    fi
}

lokal=$T/lokal.txt
cp "$T/gross.txt" "$lokal"
printf '%-5s %-9s %8s %8s %8s %8s  %s\n' art richtung kalw vorher alleine lokal "kalw/alleine (vorher/alleine)"
echo "(lokal: kalw's READ of the local file alone; a READ's ratio is of the whole run, a WRITE's of its run less lokal)"
for art in ${ARTEN:-ftp ftps sftp}; do
    case $art in
    ftp) prof=BFTP; fern=gross.txt; hostverz=$FTPHOME ;;
    ftps) prof=BFTPS; fern=gross.txt; hostverz=$FTPHOME ;;
    sftp) prof=BSSH; fern=$SSHHOME/gross.txt; hostverz=$SSHHOME ;;
    esac
    for richtung in lesen schreiben; do
        k=(); v=(); p=(); l=()
        for _ in $(seq 1 "$LAEUFE"); do
            for bin in $KALW $VORHER; do
                if [ $richtung = lesen ]; then
                    t=$(zeit kalwc "$bin" "READ '$prof R=$fern'")
                    # What the timed run read, written out afterwards (not timed).
                    rm -f "$T/pruef.txt"
                    kalwc "$bin" "READ '$prof R=$fern'
WRITE '$T/pruef.txt',O" >/dev/null 2>&1
                    gleich "$T/gross.txt" "$T/pruef.txt" "$bin READ $art"
                else
                    rm -f "$hostverz/zurueck.txt"
                    t=$(zeit kalwc "$bin" "READ '$lokal'
WRITE '$prof R=${fern%gross.txt}zurueck.txt'")
                    gleich "$lokal" "$hostverz/zurueck.txt" "$bin WRITE $art"
                fi
                if [ "$bin" = "$KALW" ]; then k+=("$t"); else v+=("$t"); fi
            done
            rm -f "$T/peer.txt" "$hostverz/peer.txt"
            if [ $richtung = lesen ]; then
                p+=("$(zeit peer $art lesen "$T/peer.txt" "$fern")")
                gleich "$T/gross.txt" "$T/peer.txt" "$art get"
                l+=("$(zeit kalwc "$KALW" "READ '$lokal'")")
            else
                p+=("$(zeit peer $art schreiben "$lokal" "${fern%gross.txt}peer.txt")")
                gleich "$lokal" "$hostverz/peer.txt" "$art put"
                l+=("$(zeit kalwc "$KALW" "READ '$lokal'")")
            fi
        done
        km=$(median "${k[@]}"); pm=$(median "${p[@]}"); lm=$(median "${l[@]}")
        # A READ is the whole run against the fetch; a WRITE its run less the local READ.
        ab=$lm
        [ $richtung = lesen ] && ab=0
        vm=-; vq=-
        if [ -n "$VORHER" ]; then
            vm=$(printf '%.3f' "$(median "${v[@]}")")
            vq=$(printf '%.2f' "$(echo "($vm - $ab) / $pm" | bc -l)")
        fi
        printf '%-5s %-9s %8.3f %8s %8.3f %8.3f  %.2f (%s)\n' "$art" "$richtung" "$km" "$vm" "$pm" "$lm" \
            "$(echo "($km - $ab) / $pm" | bc -l)" "$vq"
    done
done
echo "(seconds, medians of $LAEUFE, kalw and the one before interleaved in each round)"
if [ -s "$T/fehler" ]; then
    echo "$(wc -l <"$T/fehler") runs failed or left a different file: the figures do not count"
    exit 1
fi
