#!/usr/bin/env bash
# Measures orvandelle-tool words --count on 40 MB of Russian UTF-8 against
# LC_ALL=C wc -w on that file, and the UTF-8 scan against the 8-bit scan of
# the same text in Windows-1251. Each comparison is 11 paired runs (the two
# commands one after the other, so a busy moment of the machine hits both);
# the figures are the medians of the times and of the ratios of the pairs.
# The text is tests/fixtures/texts/russian.txt repeated (nearly every letter
# two bytes in UTF-8). The UTF-8 decoder's path this processor takes is named
# by build/bin/unicode_bench (its "utf8_path" line).
# Usage: scripts/measure-unicode.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-"$root/build"}/bin
tool=$bin/orvandelle-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: >"$work/utf8.txt"
while [ "$(stat -c %s "$work/utf8.txt")" -lt $((40 * 1000 * 1000)) ]; do
  cat "$root"/tests/fixtures/texts/russian.txt >>"$work/utf8.txt"
done
iconv -f UTF-8 -t CP1251 "$work/utf8.txt" >"$work/cp1251.txt"

seconds() {  # the wall time of one run, in seconds
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  echo "$start $EPOCHREALTIME" | awk '{printf "%.4f\n", $2 - $1}'
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# paired NAME_A NAME_B -- A... -- B...: 11 pairs; prints the medians.
paired() {
  local a=() b=()
  shift 3
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : >"$work/pairs"
  for _ in $(seq 11); do
    local ta tb
    ta=$(seconds "${a[@]}")
    tb=$(seconds "${b[@]}")
    echo "$ta $tb" >>"$work/pairs"
  done
  echo "$(awk '{print $1}' "$work/pairs" | median) $(awk '{print $2}' "$work/pairs" | median)" \
    "$(awk '{printf "%.4f\n", $2 / $1}' "$work/pairs" | median)"
}
lang=(--language "$bin/Russian.data")
utf8=("$tool" words --count "${lang[@]}" --table UTF-8 "$work/utf8.txt")
cp1251=("$tool" words --count "${lang[@]}" --table 'Windows codepage (Russian.data)' "$work/cp1251.txt")
echo "UTF-8 text: $(stat -c %s "$work/utf8.txt") bytes, the same in Windows-1251: $(stat -c %s "$work/cp1251.txt") bytes"
echo "display steps: $("${utf8[@]}") (UTF-8), $("${cp1251[@]}") (Windows-1251), words by wc: $(LC_ALL=C wc -w <"$work/utf8.txt")"
read -r t_tool t_wc r_wc < <(paired tool wc -- "${utf8[@]}" -- env LC_ALL=C wc -w "$work/utf8.txt")
read -r t_utf8 t_8bit r_8bit < <(paired utf8 8bit -- "${utf8[@]}" -- "${cp1251[@]}")
echo "words --count, UTF-8:        ${t_tool} s (median of 11)"
echo "LC_ALL=C wc -w, UTF-8:       ${t_wc} s"
echo "wc / tool (UTF-8):           ${r_wc} (median of the 11 pairs)"
echo "words --count, UTF-8:        ${t_utf8} s"
echo "words --count, Windows-1251: ${t_8bit} s"
echo "UTF-8 / 8-bit:               $(echo "$r_8bit" | awk '{printf "%.4f", 1 / $1}') (1 / median of the 8-bit / UTF-8 pairs)"
