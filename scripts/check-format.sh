#!/usr/bin/env bash
# Fails when clang-format would change any C++ source of the project (the
# format target's files), and lists them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files 'core/*.h' 'core/*.cpp' 'gui/*.h' 'gui/*.cpp' 'tools/*.h' \
  'tools/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 2>/dev/null ||
  find core gui tools tests bench -name '*.h' -o -name '*.cpp')
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "clang-format would change these files (run: cmake --build build --target format):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files as clang-format leaves them"
