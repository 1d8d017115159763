#!/usr/bin/env bash
# Measures how often table detection picks the right table on real Russian
# texts, against uchardet on the same pieces.
#
# The texts are those of Debian's fortunes-ru that the shipped frequency data
# was not made from (every other file; see tools/generate-table-data.sh) and
# the lines with Russian letters of the manual pages of manpages-ru (but for
# section 7). They are converted into each of the
# five code pages the Russian tables cover and cut into pieces of 20 KB, 5 KB
# and 2 KB, taken at even steps through the text; every piece is detected with
# orvandelle-tool detect (default exactness 10) and with uchardet.
#
# Usage: scripts/measure-detection.sh [ORVANDELLE_TOOL] [PIECES_PER_SIZE]
# Needs apt-get (to download the two packages), dpkg-deb, iconv and uchardet
# (apt-get install uchardet); it is not part of the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-"$root/build/bin/orvandelle-tool"}
pieces=${2:-100}
data="$(dirname "$tool")/Russian.data"
command -v uchardet >/dev/null || { echo "uchardet is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
apt-get download -qq fortunes-ru manpages-ru >/dev/null 2>&1
for p in fortunes-ru manpages-ru; do mkdir -p "$p" && dpkg-deb -x "$p"_*.deb "$p"; done
{
  find fortunes-ru/usr/share/games/fortunes -type f ! -name '*.dat' ! -name '*.u8' | LC_ALL=C sort |
    awk 'NR % 2 == 0' | xargs cat
  # The manual pages' Russian lines: much of their source is English roff markup
  # and untranslated examples, which no detector can place. Section 7 is left
  # out: its character-set pages are tables of letter names in capitals.
  find manpages-ru/usr/share/man -name '*.gz' ! -path '*/man7/*' | LC_ALL=C sort | xargs zcat |
    grep -P '[\x{0410}-\x{044F}]' || true
} >corpus.txt

# code page (iconv), the table detection should pick, uchardet's name
cases=(
  "KOI8-R|KOI8-R|KOI8-R"
  "ISO-8859-5|ISO-8859-5|ISO-8859-5"
  "MAC-CYRILLIC|Mac Cyrillic|MAC-CYRILLIC"
  "CP866|OEM codepage (Russian.data)|IBM866"
  "CP1251|Windows codepage (Russian.data)|WINDOWS-1251"
)
printf 'corpus: %s bytes of UTF-8 text; %s pieces per size and code page\n\n' \
  "$(wc -c <corpus.txt)" "$pieces"
printf '%-14s %6s %12s %12s\n' "code page" "piece" "orvandelle" "uchardet"
for size in 20480 5120 2048; do
  total_o=0 total_u=0
  for c in "${cases[@]}"; do
    IFS='|' read -r page table chardet <<<"$c"
    iconv -c -f UTF-8 -t "$page//TRANSLIT" corpus.txt >text.bin 2>/dev/null || true
    length=$(wc -c <text.bin)
    step=$(((length - size) / pieces))
    right_o=0 right_u=0
    for ((i = 0; i < pieces; i++)); do
      { tail -c +$((i * step + 1)) text.bin | head -c "$size" >piece.txt; } || true
      [ "$("$tool" detect --language "$data" piece.txt 2>/dev/null)" = "$table" ] && right_o=$((right_o + 1))
      [ "$(uchardet piece.txt)" = "$chardet" ] && right_u=$((right_u + 1))
    done
    total_o=$((total_o + right_o)) total_u=$((total_u + right_u))
    printf '%-14s %6s %8s/%-3s %8s/%-3s\n' "$page" "$size" "$right_o" "$pieces" "$right_u" "$pieces"
  done
  printf '%-14s %6s %7s.%s%% %7s.%s%%\n\n' "all five" "$size" \
    $((total_o * 100 / (5 * pieces))) $((total_o * 1000 / (5 * pieces) % 10)) \
    $((total_u * 100 / (5 * pieces))) $((total_u * 1000 / (5 * pieces) % 10))
done
