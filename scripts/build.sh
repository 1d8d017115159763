#!/usr/bin/env bash
# Configures and builds Orvandelle into a build folder (default: build).
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S "$root" -B "$dir" -DORV_WERROR="$werror" "$@"
cmake --build "$dir" --parallel "$(nproc)"
