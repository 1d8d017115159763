#!/usr/bin/env bash
# Measures start-up from outside the program: the time from the exec of
# orvandelle to the map of its window and to the first pixels drawn into it,
# with nothing to open, and with a 10 000-book ov.ini and a last text of 1 MB
# and of 100 MB, against a one-label Qt program built beside it. Starts its
# own Xvfb (no window manager) unless --display is given.
#
# Usage: scripts/measure-startup.sh [--build BUILD_DIR] [--display :N] [startup_bench options]
#   e.g. scripts/measure-startup.sh --runs 21
#        scripts/measure-startup.sh --runs 21 --baseline /path/to/other/build/bin
# Needs Xvfb (apt-get install xvfb; scripts/install-deps.sh installs it) and a
# build with the start-up harness (it needs libxcb1-dev and libxcb-damage0-dev).
# Not part of ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
display=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
harness="$build/bin/startup_bench"
[ -x "$harness" ] || { echo "no $harness: build first (scripts/build.sh)" >&2; exit 2; }

if [ -z "$display" ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
  # The first free display number from :91 on.
  n=91
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=":$n"
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    sleep 0.05
  done
fi
DISPLAY=$display "$harness" "${args[@]}"
