#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a given
# time, starting from the committed corpus in fuzz/corpus/<target>. New inputs
# go to a scratch corpus in the build folder, so the committed one only changes
# when someone copies a minimised set back on purpose.
#
#   scripts/fuzz.sh [-t seconds] [-j] [target ...]   (targets: header packer reader)
#
# -t  run time per target (default 60), -j  run the targets side by side.
# KALW_FUZZ_JOBS sets the build's parallel jobs (default 8).
# Prints per target: executions, coverage (cov), features (ft), peak memory and
# the findings (crash/leak/oom/timeout files) with their paths.
set -euo pipefail

zeit=60
parallel=0
while getopts "t:j" opt; do
  case $opt in
    t) zeit=$OPTARG ;;
    j) parallel=1 ;;
    *) echo "usage: $0 [-t seconds] [-j] [header|packer|reader ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
ziele=("$@")
[ ${#ziele[@]} -eq 0 ] && ziele=(header packer reader)

quelle=$(cd "$(dirname "$0")/.." && pwd)
bau=${KALW_FUZZ_BUILD:-$quelle/build-fuzz}

fehlend=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
if [ ${#fehlend[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${fehlend[@]}"
fi

cmake -S "$quelle" -B "$bau" -G Ninja -DKALW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$bau" -j"${KALW_FUZZ_JOBS:-8}" --target "${ziele[@]/%/_fuzz}"

lauf() {
  local ziel=$1
  local arbeit=$bau/fuzz-work/$ziel
  rm -rf "$arbeit"
  mkdir -p "$arbeit/corpus" "$arbeit/funde"
  # Leaks are reported at exit of each input; the memory limits are libFuzzer's
  # defaults written out so the report names them.
  "$bau/${ziel}_fuzz" -max_total_time="$zeit" -print_final_stats=1 -rss_limit_mb=2048 \
    -artifact_prefix="$arbeit/funde/" "$arbeit/corpus" "$quelle/fuzz/corpus/$ziel" \
    >"$arbeit/log" 2>&1 || true
}

bericht() {
  local ziel=$1
  local arbeit=$bau/fuzz-work/$ziel
  local letzte execs peak funde
  letzte=$(grep -E '^#[0-9]+' "$arbeit/log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$arbeit/log")
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$arbeit/log")
  funde=$(find "$arbeit/funde" -type f | wc -l)
  printf '%-7s execs %s  %s  peak %s MB  findings %s\n' "$ziel" "${execs:-?}" \
    "$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' <<<"$letzte" || echo 'cov: ?')" "${peak:-?}" "$funde"
  find "$arbeit/funde" -type f -printf '        %p\n'
  grep -E '^==[0-9]+==ERROR|^SUMMARY' "$arbeit/log" | sed 's/^/        /' || true
}

if [ $parallel -eq 1 ]; then
  for z in "${ziele[@]}"; do lauf "$z" & done
  wait
else
  for z in "${ziele[@]}"; do lauf "$z"; done
fi
gefunden=0
for z in "${ziele[@]}"; do
  bericht "$z"
  [ -n "$(find "$bau/fuzz-work/$z/funde" -type f)" ] && gefunden=1
done
exit $gefunden
