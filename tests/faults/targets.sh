#!/usr/bin/env bash
# Fault cases of the group targets; see lib.sh: a target or dependency file
# with a second name, and a target reached through a symbolic link or on
# another file system, which is replaced whole or not at all.
#
#   targets.sh WENDREL CC [--only PATTERN]
GROUP=targets
source "$(dirname "$0")/lib.sh"

EARLIER=$'#include "vorn/apps/fs.h"\r\nold'

# A second name that is no earlier output may be a content file the walk
# never meets: refused before anything is made, the content file unchanged.
second_name_in_tree() {
  local content=$1 args=$2 name=$3
  mkdir -p "$(dirname "$content")"
  printf 'secret' >"$content"
  ln "$content" out.c
  # shellcheck disable=SC2086
  run fs -q $args
  expect_status 255
  expect_stdout "$name is a file of the content tree; choose another name"
  [ "$(cat "$content")" = secret ] || fail "the content file was written"
  [ ! -e fsdata.tmp ] || fail "fsdata.tmp was made"
}
# (case, the content file given a second name, the options, the refused name)
second_names=(
  'dot_dir|fs/.git/config|-f:out.c|Target file "out.c"'
  'below_s|fs/sub/page.html|-s -f:out.c|Target file "out.c"'
  'named_fsdata_tmp|fs/sub/fsdata.tmp|-f:out.c|Target file "out.c"'
  'deps_file|fs/.git/config|-deps:out.c|Dependency file "out.c"'
)
for c in "${second_names[@]}"; do
  IFS='|' read -r case content args name <<<"$c"
  run_case "second_name_$case" second_name_in_tree "$content" "$args" "$name"
done

# An earlier target may have one: it is written in place, both names get the bytes.
second_name_earlier_target() {
  printf '<p>x</p>' >fs/index.html
  printf '%s' "$EARLIER" >out.c
  ln out.c other.c
  run -q -f:out.c
  expect_status 0
  "$TOOL" -q -f:single.c >/dev/null
  cmp -s out.c single.c && cmp -s other.c single.c || fail "a name of the target lacks the new bytes"
}
run_case second_name_earlier_target

# A dependency file that is the target's second name is told as the target.
second_name_deps_file_is_target() {
  printf '%s' "$EARLIER" >out.c
  ln out.c out.d
  run -q -f:out.c -deps:out.d
  expect_status 255
  expect_stdout 'Dependency file "out.d" is the target or an intermediate file of this run; choose another name'
  [ "$(cat out.c)" = "$EARLIER" ] || fail "the target was written"
}
run_case second_name_deps_file_is_target

# A dependency file given through a link: the link stays, the file it
# names gets the new text, as for the target.
deps_link_kept() {
  printf '<p>x</p>' >fs/index.html
  "$TOOL" -q -f:single.c -deps:single.d >/dev/null
  printf 'single.c: old\n' >real.d
  ln -s real.d t.d
  run -q -f:single.c -deps:t.d
  expect_status 0
  [ -L t.d ] || fail "the link is no link any more"
  cmp -s real.d single.d || fail "the file the link names lacks the new text"
  [ "$(ls | grep -c '\.tmp$')" = 0 ] || fail "a temporary file was left"
}
run_case deps_link_kept

# A directory on another file system than the start directory: a small
# tmpfs where this user may mount one, else /dev/shm; OTHER_FULL then says
# how it is filled (empty: the mount is full; else ulimit -f in KiB).
OTHER=
OTHER_MOUNTED=
other_fs() {
  local size_kib=$1
  OTHER=$ROOT/other
  mkdir -p "$OTHER"
  if mount -t tmpfs -o "size=${size_kib}k" wendrel-faults "$OTHER" 2>/dev/null; then
    OTHER_MOUNTED=1
    OTHER_FULL=
    return 0
  fi
  if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$ROOT")" ]; then
    OTHER=$(mktemp -d /dev/shm/wendrel-faults.XXXXXX) || return 1
    OTHER_FULL=$size_kib
    return 0
  fi
  return 1
}
trap 'if [ -n "$OTHER_MOUNTED" ]; then umount "$ROOT/other"; elif [ -n "$OTHER" ]; then rm -rf "$OTHER"; fi; cleanup' EXIT

# 2000 one-byte files with -e -c: record text larger than the data text,
# so that a limit between the larger one and their sum fails only the
# target. Sets D and H to their sizes.
many_files() {
  seq -f 'f%04g' 2000 | (cd fs && while read -r f; do printf x >"$f"; done)
  "$TOOL" -q -e -c -f:single.c >/dev/null || { fail "the reference run failed"; return 1; }
  D=$(grep -a -b -m 1 '^#if HTTPD_PRECALCULATED_CHECKSUM' single.c | cut -d: -f1)
  H=$(($(size_of single.c) - D))
}

# The other file system, for the cases that write there: made once, by the
# first of them, as small as the full_disk cases need it (sized by a probe
# run over many_files). Skips the case where there is none.
OTHER_TRIED=
OTHER_MISSING="no other file system to write the target to (no tmpfs mount, no /dev/shm)"
need_other_fs() {
  if [ -z "$OTHER_TRIED" ]; then
    OTHER_TRIED=1
    local here=$PWD
    mkdir -p "$ROOT/$GROUP/full_disk_probe/fs" && cd "$ROOT/$GROUP/full_disk_probe" || exit 1
    if many_files; then
      other_fs $(((H + D + H) / 2 / 1024))
    else
      OTHER_MISSING="the probe run for the other file system failed"
    fi
    cd "$here" || exit 1
  fi
  [ -n "$OTHER" ] || { skip_case "$OTHER_MISSING"; return 1; }
}

# The same, with room for a large target from then on (the full_disk cases
# come first).
OTHER_ROOMY=
need_roomy_other_fs() {
  need_other_fs || return 1
  [ -z "$OTHER_ROOMY" ] || return 0
  OTHER_ROOMY=1
  [ -z "$OTHER_MOUNTED" ] || mount -o remount,size=256m "$OTHER" || { fail "the remount failed"; return 1; }
}

# A full disk under the target, given directly or through a link: the old
# target stays as it was, nothing is left beside it.
full_disk() {
  local how=$1 target
  need_other_fs || return
  seq -f 'f%04g' 2000 | (cd fs && while read -r f; do printf x >"$f"; done)
  printf 'old' >"$OTHER/t.c"
  target=$OTHER/t.c
  if [ "$how" = link ]; then
    ln -s "$OTHER/t.c" t.c
    target=t.c
  fi
  if [ -n "$OTHER_FULL" ]; then
    run --fsize "$OTHER_FULL" -q -e -c "-f:$target"
  else
    run -q -e -c "-f:$target"
  fi
  expect_status 255
  expect_stdout "Failed to write file \"$target\""
  [ "$(cat "$OTHER/t.c")" = old ] || fail "the old target was not kept"
  [ "$how" = direct ] || [ -L t.c ] || fail "the link is no link any more"
  [ "$(ls "$OTHER")" = t.c ] || fail "left beside the target: $(ls "$OTHER" | tr '\n' ' ')"
}
for how in direct link; do
  run_case "full_disk_$how" full_disk "$how"
done

# The file beside the target gets a name of its own where the usual one
# cannot be had: one left by a run that SIGKILL ended under the same process
# id (a container's runs take the same ids), or one too long for the file
# system beside a long target name. The run then succeeds as ever.
beside_taken_by_a_killed_run() {
  need_other_fs || return
  if ! unshare --pid --fork true 2>/dev/null; then
    skip_case "no process id namespace to run in (unshare)"
    return
  fi
  printf '<p>x</p>' >fs/index.html
  "$TOOL" -q -f:single.c >/dev/null
  rm -f "$OTHER"/*
  printf 'old' >"$OTHER/t.c"
  # The first process of a new namespace is 1.
  printf 'left' >"$OTHER/t.c.1.tmp"
  printf 'left' >t.d.1.tmp
  unshare --pid --fork "$TOOL" -q "-f:$OTHER/t.c" -deps:t.d >"$OUT"
  RC=$?
  expect_status 0
  [ ! -s "$OUT" ] || fail "it printed: $(cat "$OUT")"
  cmp -s "$OTHER/t.c" single.c || fail "the target lacks the new bytes"
  [ -f t.d ] || fail "no dependency file"
  [ "$(cat "$OTHER/t.c.1.tmp" t.d.1.tmp)" = leftleft ] || fail "a file left there was changed"
  [ "$(ls "$OTHER" | tr '\n' ' ')" = "t.c t.c.1.tmp " ] || fail "left beside the target: $(ls "$OTHER" | tr '\n' ' ')"
}
run_case beside_taken_by_a_killed_run

beside_name_too_long() {
  need_other_fs || return
  printf '<p>x</p>' >fs/index.html
  "$TOOL" -q -f:single.c >/dev/null
  rm -f "$OTHER"/*
  local long
  long=$(repeat a 250).c
  printf 'old' >"$OTHER/$long"
  ln -s "$OTHER/$long" t.c
  run -q -f:t.c
  expect_status 0
  [ ! -s "$OUT" ] || fail "it printed: $(cat "$OUT")"
  cmp -s "$OTHER/$long" single.c || fail "the target lacks the new bytes"
  [ -L t.c ] || fail "the link is no link any more"
  [ "$(ls "$OTHER")" = "$long" ] || fail "left beside the target: $(ls "$OTHER" | grep -v "^$long\$")"
}
run_case beside_name_too_long

# A run ended by a signal while the new target is written: the old target
# stays whole, the link a link; what was written beside it is removed
# (SIGKILL leaves it, and nothing else). The signal comes once the run
# writes the new target, or into the old one, whichever it does.
signal() {
  local sig=$1 how=$2 target pid i
  need_roomy_other_fs || return
  head -c 24000000 /dev/zero >fs/big.html
  rm -f "$OTHER"/*
  printf 'old' >"$OTHER/t.c"
  target=$OTHER/t.c
  if [ "$how" = link ]; then
    ln -s "$OTHER/t.c" t.c
    target=t.c
  fi
  # A job started with & would have SIGINT ignored.
  env --default-signal=INT "$TOOL" -q "-f:$target" >"$OUT" 2>/dev/null &
  pid=$!
  for ((i = 0; i < 4000; ++i)); do
    [ -e "$OTHER/t.c.$pid.tmp" ] || [ "$(size_of "$OTHER/t.c")" != 3 ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.005
  done
  kill -"$sig" "$pid"
  wait "$pid" 2>/dev/null
  RC=$?
  [ "$i" -lt 4000 ] || fail "the run never wrote the target"
  [ "$RC" -gt 128 ] || fail "exit status $RC: the signal came too late"
  [ "$(cat "$OTHER/t.c")" = old ] || fail "the old target was not kept ($(size_of "$OTHER/t.c") bytes)"
  [ "$how" = direct ] || [ -L t.c ] || fail "the link is no link any more"
  local left
  left=$(cd "$OTHER" && ls | grep -v '^t\.c$' | grep -v "^t\\.c\\.$pid\\.tmp\$")
  [ -z "$left" ] || fail "left beside the target: $left"
  if [ "$sig" != KILL ] && [ -e "$OTHER/t.c.$pid.tmp" ]; then
    fail "the new target's file was left"
  fi
}
for how in direct link; do
  for sig in INT TERM HUP KILL; do
    run_case "signal_${sig}_$how" signal "$sig" "$how"
  done
done

# Replaced, a link stays a link to the new target, on either file system.
link_kept() {
  local where=$1
  need_other_fs || return
  printf '<p>x</p>' >fs/index.html
  "$TOOL" -q -f:single.c >/dev/null
  local dir=$PWD
  [ "$where" = other ] && dir=$OTHER && rm -f "$OTHER"/*
  printf 'old' >"$dir/real.c"
  ln -s "$dir/real.c" t.c
  run -q -f:t.c
  expect_status 0
  [ -L t.c ] || fail "the link is no link any more"
  cmp -s "$dir/real.c" single.c || fail "the file the link names lacks the new bytes"
  [ "$(cd "$dir" && ls | grep -c '\.tmp$')" = 0 ] || fail "a temporary file was left"
}
for where in same other; do
  run_case "link_kept_$where" link_kept "$where"
done

# A target inside a content tree on another file system is written in
# place: a file made beside it and left by SIGKILL would be content to the
# next run, which would convert it into the firmware with status 0.
target_in_other_tree_killed() {
  need_roomy_other_fs || return
  rm -rf "${OTHER:?}"/*
  mkdir "$OTHER/web"
  head -c 24000000 /dev/zero >"$OTHER/web/big.html"
  "$TOOL" "$OTHER/web" -q "-f:$OTHER/web/fsdata.c" >/dev/null || { fail "the first run failed"; return; }
  local pid i size full
  full=$(size_of "$OTHER/web/fsdata.c")
  "$TOOL" "$OTHER/web" -q "-f:$OTHER/web/fsdata.c" >/dev/null &
  pid=$!
  # Killed once the new target is begun; cut off after its first line, the
  # target written in place is an earlier target to the next run.
  for ((i = 0; i < 4000; ++i)); do
    size=$(size_of "$OTHER/web/fsdata.c")
    [ -e "$OTHER/web/fsdata.c.$pid.tmp" ] || { [ "$size" -gt 1000 ] && [ "$size" -lt "$full" ]; } ||
      ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.002
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  [ "$(ls "$OTHER/web" | tr '\n' ' ')" = "big.html fsdata.c " ] || fail "left in the tree: $(ls "$OTHER/web" | tr '\n' ' ')"
  rm -f fsdata.tmp fshdr.tmp
  "$TOOL" "$OTHER/web" "-f:$OTHER/web/fsdata.c" >"$OUT"
  RC=$?
  expect_status 0
  [ "$(grep -a -c '^processing' "$OUT")" = 1 ] || fail "converted: $(grep -a '^processing' "$OUT" | tr '\r\n' '  ')"
  rm -rf "${OTHER:?}/web"
}
run_case target_in_other_tree_killed

end_group
