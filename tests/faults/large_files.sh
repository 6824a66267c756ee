#!/usr/bin/env bash
# Fault cases of the group large_files; see lib.sh.
#
#   large_files.sh WENDREL CC
GROUP=large_files
source "$(dirname "$0")/lib.sh"

# Sizes that do not fit the signed 32-bit size of the generated text.
group_large_files() {
  local size name
  for size in 2147483648 4294967306; do
    name=big$size
    begin "$name"
    if ! truncate -s "$size" "fs/$name" 2>/dev/null || [ "$(size_of "fs/$name")" != "$size" ]; then
      skip_case "this file system cannot hold a sparse file of $size bytes"
      continue
    fi
    run -e
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing "/$name")" "File too large: \"$name\" ($size bytes; the limit is 2147483647 bytes)"
    expect_no_target
    rm -f "fs/$name"
    RAN=$((RAN + 1))
  done
}

group_large_files
end_group
