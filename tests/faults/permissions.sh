#!/usr/bin/env bash
# Fault cases of the group permissions; see lib.sh.
#
#   permissions.sh WENDREL CC
GROUP=permissions
source "$(dirname "$0")/lib.sh"

# Files and directories that the user may not read, enter or write.
group_permissions() {
  setup_unprivileged

  begin unreadable_file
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
  RAN=$((RAN + 1))

  begin start_dir_not_writable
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
  RAN=$((RAN + 1))

  # The run starts inside a directory whose parent the user may not search:
  # it can read its place but not go back there by its absolute path.
  begin start_dir_not_reenterable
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
  RAN=$((RAN + 1))

  begin content_dir_not_enterable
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
  RAN=$((RAN + 1))

  # Entered but not listed: its files would be missing from a run that
  # reports success.
  begin content_dir_not_listable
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
  RAN=$((RAN + 1))

  local mode
  for mode in 000 666; do
    begin "subdir_not_enterable_$mode"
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
    RAN=$((RAN + 1))
  done

  # Entered but not listed: announced, then the run ends.
  begin subdir_not_listable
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
  RAN=$((RAN + 1))

  begin unreadable_ssi_list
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
  RAN=$((RAN + 1))
}

group_permissions
end_group
