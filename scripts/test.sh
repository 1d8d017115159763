#!/usr/bin/env bash
# Installs what is needed, builds Orvandelle and runs every test: once in a
# normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# A source that clang-format would change fails at once, and so does an
# include against the layer order.
"$root/scripts/check-format.sh"
"$root/scripts/check-layers.sh"

jobs=$(nproc)
"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs")

"$root/scripts/build.sh" "$root/build-asan" -DORV_SANITIZE=ON -DORV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" ctest --output-on-failure --parallel "$jobs")

# The fuzz targets, about 30 s each, so that a regression shows
# (ORV_FUZZ_SECONDS sets the time per target).
"$root/scripts/fuzz.sh" "${ORV_FUZZ_SECONDS:-30}"
