#!/usr/bin/env bash
# Fault cases of the group permissions; see lib.sh.
#
#   permissions.sh WENDREL CC [--only PATTERN]
GROUP=permissions
source "$(dirname "$0")/lib.sh"

# Files and directories that the user may not read, enter or write.
setup_unprivileged

unreadable_file() {
  chmod 777 .
  mkdir fs/sub
  printf '<p>x</p>' >fs/index.html
  printf 'secret' >fs/sub/secret.html
  chmod 000 fs/sub/secret.html
  if as_user cat fs/sub/secret.html >/dev/null 2>&1; then
    fail "the user can still read the file"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing_sub /sub)" "$(processing /sub/secret.html)" 'Failed to open file "secret.html"'
    expect_no_target
  fi
}
run_case unreadable_file

start_dir_not_writable() {
  printf '<p>x</p>' >fs/index.html
  chmod 555 .
  if as_user touch probe 2>/dev/null; then
    fail "the user can still write the start directory"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" 'Failed to create file "fsdata.tmp"'
    expect_no_target
  fi
  chmod 755 .
}
run_case start_dir_not_writable

# The run starts inside a directory whose parent the user may not search:
# it can read its place but not go back there by its absolute path.
start_dir_not_reenterable() {
  mkdir -p closed/start/fs
  printf 'x' >closed/start/fs/index.html
  chmod 777 closed/start
  local start
  start=$(cd closed/start && pwd -P)
  cd closed/start && chmod 000 .. || exit 1
  if as_user sh -c "cd '$start'" 2>/dev/null; then
    fail "the user can still enter the start directory by its path"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "Invalid path: \"$start\"."$'\r'
    expect_no_target
  fi
  chmod 755 .. && cd "$ROOT/$GROUP/$CASE"
}
run_case start_dir_not_reenterable

content_dir_not_enterable() {
  chmod 777 .
  chmod 000 fs
  if as_user sh -c 'cd fs' 2>/dev/null; then
    fail "the user can still enter the content directory"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" $' Failed to open directory "fs".\r' $'\r' "${USAGE[@]}"
    expect_no_target
  fi
}
run_case content_dir_not_enterable

# Entered but not listed: its files would be missing from a run that
# reports success.
content_dir_not_listable() {
  chmod 777 .
  printf 'x' >fs/index.html
  chmod 311 fs
  if as_user ls fs >/dev/null 2>&1 || ! as_user sh -c 'cd fs' 2>/dev/null; then
    fail "the content directory is not enterable-but-unlistable for the user"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" 'Failed to list directory "fs"'
    expect_no_target
  fi
}
run_case content_dir_not_listable

subdir_not_enterable() {
  local mode=$1
  chmod 777 .
  mkdir fs/locked
  printf '<p>x</p>' >fs/index.html
  printf 'y' >fs/locked/inner.html
  chmod "$mode" fs/locked
  if as_user sh -c 'cd fs/locked' 2>/dev/null; then
    fail "the user can still enter the subdirectory"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" $'Invalid path: "locked".\r'
    expect_no_target
  fi
}
for mode in 000 666; do
  run_case "subdir_not_enterable_$mode" subdir_not_enterable "$mode"
done

# Entered but not listed: announced, then the run ends.
subdir_not_listable() {
  chmod 777 .
  mkdir fs/nolist
  printf '<p>x</p>' >fs/index.html
  printf 'y' >fs/nolist/hidden.html
  chmod 311 fs/nolist
  if as_user ls fs/nolist >/dev/null 2>&1 || ! as_user cat fs/nolist/hidden.html >/dev/null 2>&1; then
    fail "the subdirectory is not enterable-but-unlistable for the user"
  else
    run --user
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing_sub /nolist)" 'Failed to list directory "fs/nolist"'
    expect_no_target
  fi
}
run_case subdir_not_listable

unreadable_ssi_list() {
  chmod 777 .
  printf 'a.html\n' >list
  chmod 000 list
  printf 'x' >fs/a.html
  printf 'x' >fs/b.shtml
  if as_user cat list >/dev/null 2>&1; then
    fail "the user can still read the list"
  else
    run --user -e -ssi:list
    expect_status 0
    finished 2
    expect_stdout "${BANNER[@]}" 'Failed to load list of SSI files from "list"' "${HEAD_NONE[@]}" "$(processing /a.html)" "$(processing /b.shtml)" "${DONE[@]}"
    # Detection stays by extension.
    [ "$(flags_of fsdata.c _a_html)" = "0," ] || fail "a.html flagged as SSI"
    [ "$(flags_of fsdata.c _b_shtml)" = "FS_FILE_FLAGS_SSI," ] || fail "b.shtml not flagged as SSI"
  fi
}
run_case unreadable_ssi_list

end_group
