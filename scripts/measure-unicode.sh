#!/usr/bin/env bash
# Measures reading UTF-8 against reading the same text in an 8-bit code page,
# and orvandelle-tool words --count on a 50 MB UTF-8 text against
# LC_ALL=C wc -w on that file, each the best of five runs on this machine.
# The text is the Russian and Ukrainian texts of tests/fixtures/texts (nearly
# every letter two bytes in UTF-8), repeated, and the same in Windows-1251.
# Usage: scripts/measure-unicode.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-"$root/build"}/bin
tool=$bin/orvandelle-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: >"$work/utf8.txt"
while [ "$(stat -c %s "$work/utf8.txt")" -lt $((50 * 1024 * 1024)) ]; do
  cat "$root"/tests/fixtures/texts/{russian,ukrainian}.txt >>"$work/utf8.txt"
done
iconv -f UTF-8 -t CP1251 "$work/utf8.txt" >"$work/cp1251.txt"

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
lang=(--language "$bin/Russian.data")
echo "UTF-8 text: $(stat -c %s "$work/utf8.txt") bytes, the same in Windows-1251: $(stat -c %s "$work/cp1251.txt") bytes"
echo "display steps: $("$tool" words --count "${lang[@]}" --table UTF-8 "$work/utf8.txt") (UTF-8)," \
  "$("$tool" words --count "${lang[@]}" --table 'Windows codepage (Russian.data)' "$work/cp1251.txt") (Windows-1251)"
t_utf8=$(best "$tool" words --count "${lang[@]}" --table UTF-8 "$work/utf8.txt")
t_8bit=$(best "$tool" words --count "${lang[@]}" --table 'Windows codepage (Russian.data)' "$work/cp1251.txt")
t_wc=$(best env LC_ALL=C wc -w "$work/utf8.txt")
echo "words --count, UTF-8:        ${t_utf8} s"
echo "words --count, Windows-1251: ${t_8bit} s"
echo "LC_ALL=C wc -w, UTF-8:       ${t_wc} s"
echo "UTF-8 / 8-bit:               $(echo "$t_utf8 $t_8bit" | awk '{printf "%.2f", $1 / $2}')"
echo "wc / tool (UTF-8):           $(echo "$t_wc $t_utf8" | awk '{printf "%.2f", $1 / $2}')"
