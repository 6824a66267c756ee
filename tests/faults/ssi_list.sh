#!/usr/bin/env bash
# Fault cases of the group ssi_list; see lib.sh.
#
#   ssi_list.sh WENDREL CC [--only PATTERN]
GROUP=ssi_list
source "$(dirname "$0")/lib.sh"

# An SSI list that is a FIFO. The shapes of list files are unit tests; a
# FIFO needs a real one, which cannot be measured, so it can never load;
# waiting for a writer only hangs the run. The loader's own line is left open.
fifo() {
  printf 'x' >fs/a.html
  printf 'x' >fs/index.shtml
  mkfifo list
  run --timeout 5 -e -ssi:list
  if ! hung; then
    expect_status 0
    grep -v -a -x -e 'ftell failed with [0-9]*' -e 'failed to read data from ssi file' "$OUT" >"$OUT.kept"
    finished 2
    OUT=$OUT.kept expect_stdout "${BANNER[@]}" 'Failed to load list of SSI files from "list"' "${HEAD_NONE[@]}" \
      "$(processing /a.html)" "$(processing /index.shtml)" "${DONE[@]}"
    [ "$(flags_of fsdata.c _index_shtml)" = "FS_FILE_FLAGS_SSI," ] || fail "detection did not stay by extension"
  fi
}
run_case fifo

end_group
