#!/usr/bin/env bash
# src/ laid out as .clang-format states it. Versions of clang-format lay code
# out differently, so the check holds to version 14 (Debian's): with only
# another version installed it skips, saying which it found.
# Usage: format_check.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
kSkip=77

major() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p'; }

tool=
found=()
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    version=$(major "$candidate")
    found+=("$candidate ${version:-?}")
    if [ "$version" = 14 ]; then
      tool=$candidate
      break
    fi
  fi
done
if [ -z "$tool" ]; then
  if [ ${#found[@]} -eq 0 ]; then
    echo "SKIP: no clang-format found (Debian: clang-format)"
  else
    echo "SKIP: the check needs clang-format 14; found ${found[*]}"
  fi
  exit $kSkip
fi

cd "$source_dir"
mapfile -d '' files < <(find src -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
"$tool" --dry-run -Werror "${files[@]}"
echo "ok: ${#files[@]} files of src/ as .clang-format states"
