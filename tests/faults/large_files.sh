#!/usr/bin/env bash
# Fault cases of the group large_files; see lib.sh.
#
#   large_files.sh WENDREL CC [--only PATTERN]
GROUP=large_files
source "$(dirname "$0")/lib.sh"

# Sizes that do not fit the signed 32-bit size of the generated text.
too_large() {
  local size=$1 name=big$1
  if ! truncate -s "$size" "fs/$name" 2>/dev/null || [ "$(size_of "fs/$name")" != "$size" ]; then
    skip_case "this file system cannot hold a sparse file of $size bytes"
    return
  fi
  run -e
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing "/$name")" "File too large: \"$name\" ($size bytes; the limit is 2147483647 bytes)"
  expect_no_target
  rm -f "fs/$name"
}
for size in 2147483648 4294967306; do
  run_case "big$size" too_large "$size"
done

end_group
