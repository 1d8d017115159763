#!/usr/bin/env bash
# Measures the scanner against LC_ALL=C wc -w on a real text of at least 50 MB
# (the license texts every Debian system carries, repeated), in one run on this
# machine: the time of `orvandelle-tool words --count` and of `wc -w`, each the
# best of five, and the tool's peak memory at 50 MB and at 200 MB.
# Usage: scripts/measure-scanner.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-"$root/build"}/bin/orvandelle-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_corpus() {  # FILE BYTES
  : >"$1"
  while [ "$(stat -c %s "$1")" -lt "$2" ]; do
    find /usr/share/common-licenses -maxdepth 1 -type f | sort | xargs cat >>"$1"
  done
}
best() {  # best wall time of five runs, in seconds
  local b=999
  for _ in 1 2 3 4 5; do
    local t
    /usr/bin/time -o "$work/time" -f %e "$@" >/dev/null 2>&1
    t=$(tail -n 1 "$work/time")
    b=$(echo "$t $b" | awk '{print ($1 < $2) ? $1 : $2}')
  done
  echo "$b"
}
peak_kb() {
  /usr/bin/time -o "$work/mem" -f %M "$@" >/dev/null 2>&1
  tail -n 1 "$work/mem"
}

make_corpus "$work/50.txt" $((50 * 1024 * 1024))
make_corpus "$work/200.txt" $((200 * 1024 * 1024))
echo "text: $(stat -c %s "$work/50.txt") bytes, $("$tool" words --count "$work/50.txt") display steps"
t_tool=$(best "$tool" words --count "$work/50.txt")
t_wc=$(best env LC_ALL=C wc -w "$work/50.txt")
echo "orvandelle-tool words --count: ${t_tool} s"
echo "LC_ALL=C wc -w:                ${t_wc} s"
echo "ratio wc / tool:               $(echo "$t_wc $t_tool" | awk '{printf "%.2f", $1 / $2}')"
echo "peak memory, 50 MB text:       $(peak_kb "$tool" words --count "$work/50.txt") KB"
echo "peak memory, 200 MB text:      $(peak_kb "$tool" words --count "$work/200.txt") KB"
