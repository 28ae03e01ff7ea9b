#!/usr/bin/env bash
# Formats C and C++ sources with clang-format 14 and the project's .clang-format.
# Usage: tools/format.sh [--check] [FILE...]
#   no files: every tracked source file; --check: change nothing, list the files that
#   would change and exit 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh format
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
fi
if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format-14 -i
  exit 0
fi
unformatted=()
for f in "${files[@]}"; do
  clang-format-14 "$f" | cmp -s - "$f" || unformatted+=("$f")
done
[ ${#unformatted[@]} -eq 0 ] && exit 0
printf '%s\n' "${unformatted[@]}"
exit 1
