#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, ORV_FUZZ=ON) into build-fuzz/ and runs
# each for SECONDS_PER_TARGET seconds (default 30) from its seed corpus in
# tests/fuzz/corpus/. The corpus is copied to a scratch folder first, so the
# tree's seeds do not grow. Each run's log is kept in build-fuzz/logs/, a
# crashing input in build-fuzz/crashes/ with its path printed; the exit status
# is non-zero when any target failed.
# Installs nothing: scripts/install-deps.sh brings clang and its fuzzer runtime.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
case "$seconds" in
  '' | *[!0-9]*)
    echo "usage: scripts/fuzz.sh [SECONDS_PER_TARGET]" >&2
    exit 2
    ;;
esac
command -v clang++ >/dev/null || {
  echo "clang++ is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
}

build="$root/build-fuzz"
"$root/scripts/build.sh" "$build" -DORV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  fuzzer="$build/bin/fuzz_$name"
  crashes="$build/crashes/$name"
  mkdir -p "$scratch/$name" "$crashes" "$build/logs"
  cp -R "$seeds." "$scratch/$name/"
  echo "== fuzz_$name: $seconds s"
  log="$build/logs/$name.log"
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$scratch/$name" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    # The fuzzer's report of the fault, and where it kept the input.
    sed -n '/runtime error\|ERROR\|^fuzz_[a-z_]*: /,$p' "$log" | head -n 40 >&2 || true
    grep -E 'Test unit written to|artifact_prefix' "$log" >&2 || true
    echo "fuzz_$name FAILED (exit $status); the whole log: $log" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failing targets: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran $seconds s without a fault"
