#!/usr/bin/env bash
# Runs the built wendrel binary against bad input and a failing environment
# and checks that each run ends as it must: the whole standard output, the
# exit status, no target left half-written, and never a hang.
#
#   faults.sh WENDREL CC GROUP
#
# GROUP is one of: inputs large_files outputs permissions limits names
# ssi_list concurrent. Exit status 0 when every case passed, 1 when one failed, 77 when
# the group cannot run here (the reason is printed).
set -u

TOOL=$1
CC=$2
GROUP=$3
FIXTURE=$(cd "$(dirname "$0")" && pwd)/fixture
# The server-side headers that generated files are compiled against.
SERVER_HEADERS=$(cd "$(dirname "$0")/../consumer/include" && pwd)
# The usage text and the banner, kept once for every suite.
TEXTS=$(cd "$(dirname "$0")/../expected" && pwd)
SKIP=77

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-faults.XXXXXX") || exit 1
# Others must reach the case directories for the unprivileged runs.
chmod 755 "$ROOT"
cleanup() {
  chmod -R u+rwx "$ROOT" 2>/dev/null
  rm -rf "$ROOT"
}
trap cleanup EXIT

FAILED=0
RAN=0
CASE=
OUT=
RC=

# Expected output is given as lines, each without its line feed (command
# substitution would drop it); most end in CR, which mapfile keeps.
mapfile -t BANNER <"$TEXTS/banner.txt"
HEAD_10=($'HTTP 1.0 header will be statically included.\r' $'  Processing all files in directory fs and subdirectories...\r' $'\r')
HEAD_NONE=($'HTTP header will not be statically included.\r' $'  Processing all files in directory fs and subdirectories...\r' $'\r')
CREATING=($'\r' $'Creating target file...\r' $'\r')
mapfile -t USAGE <"$TEXTS/usage.txt"

processing() { printf 'processing %s...\r' "$1"; }
processing_sub() { printf 'processing subdirectory %s/...\r' "$1"; }
# The closing lines of a run that converted $1 files.
finished() {
  DONE=("${CREATING[@]}" $'\r' "Processed $1 files - done."$'\r' $'\r')
}
repeat() { printf "%$2s" '' | tr ' ' "$1"; }

# --- cases and checks -------------------------------------------------------

# Starts a case in a fresh directory holding an empty content directory fs.
begin() {
  CASE=$1
  mkdir -p "$ROOT/$GROUP/$CASE/fs"
  cd "$ROOT/$GROUP/$CASE" || exit 1
  OUT=$ROOT/$GROUP/$CASE.out
}

fail() {
  echo "FAIL [$CASE]: $*"
  FAILED=$((FAILED + 1))
}

skip_case() {
  echo "SKIP [$CASE]: $*"
}

# Runs the tool in the current directory with a time limit.
#   run [--user] [--fsize KIB] [--trap] [--timeout S] ARGS...
# --user runs it as the unprivileged user, --fsize under `ulimit -f`, --trap
# with SIGXFSZ ignored by the shell as well. Sets RC and writes stdout to OUT.
run() {
  local as_user=() fsize= trap_xfsz= seconds=20
  while :; do
    case ${1-} in
    --user) as_user=("${AS_USER[@]}"); shift ;;
    --timeout) seconds=$2; shift 2 ;;
    --fsize) fsize=$2; shift 2 ;;
    --trap) trap_xfsz=1; shift ;;
    *) break ;;
    esac
  done
  # stdout goes through a pipe, which the file size limit does not touch.
  (
    if [ -n "$fsize" ]; then
      if [ -n "$trap_xfsz" ]; then
        trap '' XFSZ
      fi
      ulimit -f "$fsize" || exit 99
    fi
    exec "${as_user[@]}" timeout -k 5 "$seconds" "$TOOL" "$@"
  ) | cat >"$OUT"
  RC=${PIPESTATUS[0]}
  if hung; then
    fail "the run hung and was stopped"
  fi
}

hung() { [ "$RC" = 124 ] || [ "$RC" = 137 ]; }

expect_status() {
  [ "$RC" = "$1" ] || fail "exit status $RC, expected $1"
}

# Compares the whole standard output with the expected lines; a line number
# in an assertion message is left out of the comparison.
expect_stdout() {
  local expected=$ROOT/$GROUP/$CASE.expected actual=$ROOT/$GROUP/$CASE.actual
  printf '%s\n' "$@" >"$expected"
  sed 's/^\(Assertion ".*" failed at line \)[0-9]*\( in \)/\1N\2/' "$OUT" >"$actual"
  if ! cmp -s "$expected" "$actual"; then
    fail "standard output differs (expected, then actual; ^M is CR, \$ a line end):"
    diff <(cat -A "$expected") <(cat -A "$actual") | head -n 20
  fi
}

# As expect_stdout, for a run over many files: their progress lines are
# dropped before the comparison, and at least one must have been printed.
expect_stdout_without_progress() {
  local kept=$ROOT/$GROUP/$CASE.kept
  grep -c -a $'^processing /f[0-9]*\\.\\.\\.\r$' "$OUT" >/dev/null || fail "no file was processed"
  grep -v -a $'^processing /f[0-9]*\\.\\.\\.\r$' "$OUT" >"$kept"
  OUT=$kept expect_stdout "$@"
}

expect_no_target() {
  local t=${1:-fsdata.c}
  [ ! -e "$t" ] && [ ! -L "$t" ] || fail "target \"$t\" left behind"
}

# The intermediate files of a finished walk over N files, complete.
expect_intermediates_complete() {
  [ -f fsdata.tmp ] && [ -f fshdr.tmp ] || { fail "intermediate files missing"; return; }
  head -c 27 fsdata.tmp | cmp -s - <(printf '#include "vorn/apps/fs.h"\r\n') || fail "fsdata.tmp lost its preamble"
  tail -c 4 fsdata.tmp | cmp -s - <(printf '\r\n\r\n') || fail "fsdata.tmp lost its trailer"
  local trailer
  printf -v trailer '#define FS_NUMFILES %d\r\n\r\n' "$1"
  tail -c ${#trailer} fshdr.tmp | cmp -s - <(printf '%s' "$trailer") || fail "fshdr.tmp lost its trailer"
}

size_of() { stat -c %s "$1"; }

# The flags line of the file record of C name $2 in target $1.
flags_of() {
  [ -f "$1" ] || return
  awk -v head="const struct fsdata_file file_$2[] = { {" 'BEGIN { RS = "\r\n" } $0 == head { n = NR + 5 } NR == n { print; exit }' "$1"
}

end_group() {
  echo "$GROUP: $RAN case(s) run, $FAILED failure(s)"
  if [ "$FAILED" -ne 0 ]; then
    exit 1
  fi
  # Every case skipped: say so to CTest rather than pass.
  [ "$RAN" -ne 0 ] || exit $SKIP
  exit 0
}

# --- the unprivileged user ----------------------------------------------------

# Permissions stop nothing for root, so those cases run as nobody; a user
# without privileges runs them as itself.
AS_USER=()
setup_unprivileged() {
  if [ "$(id -u)" != 0 ]; then
    return 0
  fi
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  elif command -v runuser >/dev/null && runuser -u nobody -- true 2>/dev/null; then
    AS_USER=(runuser -u nobody --)
  else
    echo "SKIP: running as root and cannot switch to an unprivileged user (setpriv/runuser failed)"
    exit $SKIP
  fi
  if [ "$("${AS_USER[@]}" id -u)" = 0 ]; then
    echo "SKIP: the user switch left the process with uid 0"
    exit $SKIP
  fi
  if ! "${AS_USER[@]}" test -x "$ROOT"; then
    echo "SKIP: the unprivileged user cannot reach $ROOT"
    exit $SKIP
  fi
  if ! "${AS_USER[@]}" test -x "$TOOL"; then
    # The build tree may be closed to others: run a copy.
    cp "$TOOL" "$ROOT/wendrel" && chmod 755 "$ROOT/wendrel" && TOOL=$ROOT/wendrel
  fi
  # A user that ignores permissions (CAP_DAC_OVERRIDE kept) proves nothing.
  mkdir -p "$ROOT/probe" && : >"$ROOT/probe/f" && chmod 000 "$ROOT/probe/f"
  if "${AS_USER[@]}" cat "$ROOT/probe/f" 2>/dev/null; then
    echo "SKIP: the unprivileged user can read a file of mode 000"
    exit $SKIP
  fi
}

# Runs a command as the user the permission cases use.
as_user() { "${AS_USER[@]}" "$@"; }

# --- groups -----------------------------------------------------------------

# File entries that are not regular files once links are followed.
group_inputs() {
  local kind
  for kind in dangling_link dir_link fifo device_link socket; do
    begin "$kind"
    printf '<p>x</p>' >fs/index.html
    case $kind in
    dangling_link) ln -s missing fs/odd ;;
    dir_link) mkdir -p elsewhere && printf 'y' >elsewhere/inner.html && ln -s ../elsewhere fs/odd ;;
    fifo) mkfifo fs/odd ;;
    device_link) ln -s /dev/zero fs/odd ;;
    socket)
      if ! command -v python3 >/dev/null; then
        skip_case "python3 is needed to make a socket"
        continue
      fi
      python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' fs/odd
      ;;
    esac
    case $kind in
    dangling_link) [ -L fs/odd ] && [ ! -e fs/odd ] ;;
    dir_link) [ -L fs/odd ] && [ -d fs/odd ] ;;
    fifo) [ -p fs/odd ] ;;
    device_link) [ -L fs/odd ] && [ -c fs/odd ] ;;
    socket) [ -S fs/odd ] ;;
    esac || { fail "could not make the entry"; continue; }
    run
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" "$(processing /odd)" 'Failed to open file "odd"'
    expect_no_target
    RAN=$((RAN + 1))
  done

  # A FIFO with a writer waiting: opening it would let the writer go on.
  begin fifo_not_opened
  printf '<p>x</p>' >fs/index.html
  mkfifo fs/odd
  timeout 10 sh -c 'exec 3>fs/odd; echo opened >opened' 2>/dev/null &
  local writer=$!
  run
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" "$(processing /odd)" 'Failed to open file "odd"'
  sleep 0.2
  [ -e opened ] && fail "the FIFO was opened"
  kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  RAN=$((RAN + 1))

  # A file that delivers fewer bytes than its size says: sysfs attributes
  # claim a page and hold a few bytes.
  begin short_read
  local attr=/sys/devices/system/cpu/online
  if [ ! -f "$attr" ] || [ "$(size_of "$attr")" -le "$(wc -c <"$attr")" ]; then
    skip_case "no sysfs attribute whose size exceeds its content"
  else
    ln -s "$attr" fs/short.html
    run -e
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /short.html)" 'Assertion "r == fsize" failed at line N in file_reader.cpp'
    expect_no_target
    RAN=$((RAN + 1))
  fi
}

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

# 2000 empty files give record text larger than the data text; returns the
# sizes of both intermediate files in D and H.
make_many_files() {
  seq -f 'f%04g' 2000 | (cd fs && xargs touch)
  timeout 60 "$TOOL" -e -c -f:probe.c >/dev/null || { fail "the probe run failed"; return 1; }
  D=$(grep -a -b -m 1 '^#if HTTPD_PRECALCULATED_CHECKSUM' probe.c | cut -d: -f1)
  H=$(($(size_of probe.c) - D))
  rm -f probe.c
  [ "$D" -lt "$H" ] || { fail "record text ($H bytes) not larger than data text ($D bytes)"; return 1; }
}

# Failing writes of the intermediate files and of the target.
group_outputs() {
  local variant trapflag limit t
  local xfsz_mask=$((1 << 24))
  if [ $((0x$(awk '/^SigIgn/ { print $2 }' /proc/self/status) & xfsz_mask)) != 0 ]; then
    echo "note: SIGXFSZ is already ignored here, so the cases without trap do not show the tool's own ignore"
  fi

  for variant in own trap; do
    trapflag=
    [ "$variant" = trap ] && trapflag=--trap

    # Small generated text: the data stream fails when it is flushed.
    begin "data_text_$variant"
    head -c 3000 /dev/zero | tr '\0' 'x' >fs/index.html
    run --fsize 1 $trapflag
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" 'Failed to write file "fsdata.tmp"'
    [ "$(size_of fsdata.tmp)" = 1024 ] || fail "fsdata.tmp did not reach the limit"
    expect_no_target
    RAN=$((RAN + 1))

    # A raw-data block larger than the room left under the limit.
    begin "raw_block_$variant"
    head -c 1500000 /dev/zero >fs/big.html
    run --fsize 2048 $trapflag -e
    expect_status 255
    expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /big.html)" 'Assertion "written == off" failed at line N in byte_list.cpp'
    [ "$(size_of fsdata.tmp)" = 2097152 ] || fail "fsdata.tmp did not reach the limit"
    expect_no_target
    RAN=$((RAN + 1))

    # The record stream outgrows the limit while the data stream stays below.
    begin "record_text_$variant"
    make_many_files || continue
    limit=$(((D + H) / 2 / 1024))
    run --fsize "$limit" $trapflag -e -c
    expect_status 255
    expect_stdout_without_progress "${BANNER[@]}" "${HEAD_NONE[@]}" 'Failed to write file "fshdr.tmp"'
    [ "$(size_of fshdr.tmp)" = $((limit * 1024)) ] || fail "fshdr.tmp did not reach the limit"
    expect_no_target
    RAN=$((RAN + 1))

    # Both intermediate files fit, the target made of both does not.
    begin "target_$variant"
    make_many_files || continue
    limit=$(((H + D + H) / 2 / 1024))
    run --fsize "$limit" $trapflag -e -c
    expect_status 255
    expect_stdout_without_progress "${BANNER[@]}" "${HEAD_NONE[@]}" "${CREATING[@]}" 'Failed to write file "fsdata.c"'
    expect_intermediates_complete 2000
    expect_no_target
    RAN=$((RAN + 1))
  done

  # A target reached through a link: the file it names must not be left
  # half-written either.
  begin target_through_link
  make_many_files && {
    printf 'old' >real.c
    ln -s real.c link.c
    limit=$(((H + D + H) / 2 / 1024))
    run --fsize "$limit" -e -c -f:link.c
    expect_status 255
    expect_stdout_without_progress "${BANNER[@]}" 'Writing to file "link.c"' "${HEAD_NONE[@]}" "${CREATING[@]}" \
      'Failed to write file "link.c"'
    [ -e real.c ] && fail "real.c left behind half-written ($(size_of real.c) bytes)"
    RAN=$((RAN + 1))
  }

  begin target_dir_missing
  printf '<p>x</p>' >fs/index.html
  run -f:missing/fsdata.c
  expect_status 255
  expect_stdout "${BANNER[@]}" 'Writing to file "missing/fsdata.c"' "${HEAD_10[@]}" "$(processing /index.html)" "${CREATING[@]}" 'Failed to open file "missing/fsdata.c"'
  expect_intermediates_complete 1
  RAN=$((RAN + 1))

  # An intermediate file that is no regular file is refused before anything
  # is written: a link would have the generated text overwrite what it names.
  local kind
  for t in fsdata.tmp fshdr.tmp; do
    for kind in dir link fifo; do
      begin "intermediate_is_${kind}_${t%.tmp}"
      printf '<p>x</p>' >fs/index.html
      case $kind in
      dir) mkdir "$t" ;;
      link) ln -s fs/index.html "$t" ;;
      fifo) mkfifo "$t" ;;
      esac
      run
      expect_status 255
      expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "Intermediate file \"$t\" exists and is not a regular file; remove it"
      [ "$(cat fs/index.html)" = '<p>x</p>' ] || fail "the file the link names was written"
      [ -e fsdata.tmp ] && [ ! -L fsdata.tmp ] && [ "$t" = fshdr.tmp ] && fail "fsdata.tmp created"
      expect_no_target
      RAN=$((RAN + 1))
    done
  done

  # Closed standard descriptors: the files created get other descriptors
  # and no message lands in the generated text (enough files that the
  # messages fill their buffer during the walk).
  begin closed_stdio
  seq -f 'f%04g' 500 | (cd fs && xargs touch)
  "$TOOL" -f:expected.c >/dev/null || fail "the reference run failed"
  timeout 20 "$TOOL" <&- >&- 2>&-
  RC=$?
  expect_status 0
  cmp -s expected.c fsdata.c || fail "the target differs from a run with open descriptors"
  RAN=$((RAN + 1))
}

# Two runs started in one directory: the second waits for the first and both
# targets are as if they had run one after the other. The first run's
# target is a FIFO, so it holds its lock until the FIFO is read.
group_concurrent() {
  begin shared_start_dir
  mkdir -p one two
  printf 'first' >one/a.html
  printf 'second' >two/b.html
  "$TOOL" one -f:one.expected >/dev/null && "$TOOL" two -f:two.expected >/dev/null || fail "the sequential runs failed"
  mkfifo one.fifo
  timeout 30 "$TOOL" one -f:one.fifo >one.out &
  local first=$!
  local i
  for ((i = 0; i < 200; ++i)); do
    [ -e fshdr.tmp ] && break
    sleep 0.05
  done
  timeout 30 "$TOOL" two -f:two.c >two.out &
  local second=$!
  for ((i = 0; i < 200; ++i)); do
    grep -q -a '^Waiting for another wendrel run in this directory to finish\.\.\.$' two.out && break
    sleep 0.05
  done
  [ "$i" -lt 200 ] || fail "the second run did not say that it waits"
  timeout 30 cat one.fifo >one.c
  wait "$first" || fail "the first run failed"
  wait "$second" || fail "the second run failed"
  cmp -s one.expected one.c || fail "the first target differs from a run of its own"
  cmp -s two.expected two.c || fail "the second target differs from a run of its own"
  [ "$(grep -c -a '^Waiting' two.out)" = 1 ] || fail "the wait is not said exactly once"
  [ ! -e fsdata.tmp ] && [ ! -e fshdr.tmp ] || fail "intermediate files left behind"
  RAN=$((RAN + 1))

  # A run ended by a signal while it writes the target removes it. The run
  # is held at the target's creation by a lease, the signal sent meanwhile.
  # The second name makes the run write into the target, not rename onto it.
  begin signal_during_write
  if ! command -v python3 >/dev/null; then
    skip_case "python3 is needed to hold a lease"
  else
    printf '<p>x</p>' >fs/index.html
    printf 'old' >fsdata.c
    ln fsdata.c fsdata.other
    local verdict
    verdict=$(python3 "$FIXTURE/signal_at_open.py" "$TOOL" fsdata.c 2>&1)
    [ "$verdict" = "status -15" ] || fail "the run ended with: $verdict"
    expect_no_target
    RAN=$((RAN + 1))
  fi
}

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

# Names and paths at each length limit.
group_limits() {
  local name

  # Qualified names of 252 characters fit (253 and more are unit tests).
  begin name_252
  name=$(repeat a 246).html
  printf 'x' >"fs/$name"
  run -e
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing "/$name")" "${DONE[@]}"
  grep -q -a -F "/* /$name (253 chars) */" fsdata.c || fail "name comment of the 252-character name missing"
  RAN=$((RAN + 1))

  # A qualified name beyond 255 characters is shown as the buffer cut it.
  begin name_cut_to_255
  local dir
  dir=$(repeat d 200)
  name=$(repeat f 60).html
  mkdir "fs/$dir"
  printf 'x' >"fs/$dir/$name"
  run -e
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing_sub "/$dir")" "$(processing "/$dir/$name")" \
    "File name too long: \"/$dir/$(repeat f 53)\""
  expect_no_target
  RAN=$((RAN + 1))

  # Cut to 255 characters, a content directory or target path would name
  # another place: 256 characters or more are refused before anything is made.
  begin content_dir_too_long
  dir=$(repeat c 254)
  mkdir "$dir"
  printf 'x' >"$dir/index.html"
  run -e "$dir/$(repeat x 40)//"
  expect_status 255
  expect_stdout "${BANNER[@]}" "Content directory path too long: \"$dir/$(repeat x 40)\" (295 characters; the limit is 255)"
  [ -z "$(ls -A | grep -v -x -e fs -e "$dir")" ] || fail "files were created"
  RAN=$((RAN + 1))

  # Trailing separators do not count; the directory is still cut to 255
  # characters and trimmed.
  begin content_dir_255
  dir=$(repeat c 255)
  mkdir "$dir"
  printf 'x' >"$dir/index.html"
  run -e "$dir/////"
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" $'HTTP header will not be statically included.\r' "  Processing all files in directory $dir and subdirectories..."$'\r' $'\r' \
    "$(processing /index.html)" "${DONE[@]}"
  RAN=$((RAN + 1))

  begin target_too_long
  name=$(repeat t 244)
  printf 'x' >fs/index.html
  mkdir "$name"
  printf 'content' >"$name/index.html"
  run -e "-f:$name/index.html.c"
  expect_status 255
  expect_stdout "${BANNER[@]}" "Target file path too long: \"$name/index.html.c\" (257 characters; the limit is 255)"
  [ "$(cat "$name/index.html")" = content ] || fail "the file the cut path names was written"
  [ -z "$(ls -A | grep -v -x -e fs -e "$name")" ] || fail "files were created"
  RAN=$((RAN + 1))

  # A start directory whose absolute path has 255 characters works (one of
  # 256 is a unit test).
  begin start_dir_255
  local len=255 deep
  deep=$(pwd -P)
  if [ $((${#deep} + 2)) -gt "$len" ]; then
    skip_case "the temporary directory's path is too long already"
    return
  fi
  while [ ${#deep} -lt "$len" ]; do
    # One "/" and up to 200 characters per level, never leaving a rest of
    # one character, which no further level could fill.
    local step=$((len - ${#deep} - 1))
    if [ "$step" -gt 200 ]; then
      step=200
      [ $((len - ${#deep} - 201)) = 1 ] && step=199
    fi
    deep=$deep/$(repeat p "$step")
  done
  mkdir -p "$deep/fs"
  printf 'x' >"$deep/fs/index.html"
  cd "$deep" || exit 1
  if [ "$(pwd -P | tr -d '\n' | wc -c)" != "$len" ]; then
    fail "could not make a start directory of $len characters"
    return
  fi
  run -e
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /index.html)" "${DONE[@]}"
  RAN=$((RAN + 1))
}

# Names with bytes that C text must not take as they are.
group_names() {
  begin odd_bytes
  local content=$'odd\n' name
  local -a names=('*.html' 'a b.html' 'a-b.html' 'back\slash.html' $'caf\xc3\xa9.html' $'new\nline.html'
    'q"uote.html' $'tab\there.html' $'\xff.html')
  mkdir 'fs/a*'
  printf '%s' "$content" >'fs/a*/b.html'
  for name in "${names[@]}"; do
    printf '%s' "$content" >"fs/$name"
  done
  run -e
  expect_status 0
  local expected=("${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing_sub '/a*')" "$(processing '/a*/b.html')")
  for name in "${names[@]}"; do
    expected+=("$(processing "/$name")")
  done
  finished 10
  expect_stdout "${expected[@]}" "${DONE[@]}"

  # "/*" and "*/" of a name must not open or close a comment.
  grep -q -a -F '/* /a*\/b.html (11 chars) */' fsdata.c || fail "name comment of /a*/b.html not escaped"
  grep -q -a -F '/* /\*.html (8 chars) */' fsdata.c || fail "name comment of /*.html not escaped"
  grep -q -a -F 'data__a_b_html1[]' fsdata.c || fail "colliding C names not told apart"

  # Compiled with warnings as errors, the list holds every name byte for byte.
  if ! "$CC" -std=c99 -Wall -Wextra -Werror -I. -I"$SERVER_HEADERS" -DFIXTURE_CONTENT='"odd\n"' \
    -o list_files "$FIXTURE/list_files.c" >compile.log 2>&1; then
    fail "the generated file does not compile:"
    head -n 20 compile.log
  elif ! ./list_files >names.bin; then
    fail "the generated list is wrong"
  else
    # The list runs from the last converted file back to the first.
    {
      for ((i = ${#names[@]} - 1; i >= 0; --i)); do
        printf '/%s\0' "${names[i]}"
      done
      printf '/a*/b.html\0'
    } >names.expected
    cmp -s names.expected names.bin || fail "names in the generated list differ from the files' names"
  fi
  RAN=$((RAN + 1))
}

# An SSI list that is a FIFO.
group_ssi_list() {
  # The shapes of list files are unit tests; a FIFO needs a real one, which
  # cannot be measured, so it can never load; waiting for a writer
  # only hangs the run. The loader's own line is left open.
  begin fifo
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
  RAN=$((RAN + 1))
}

case $GROUP in
inputs | large_files | outputs | permissions | limits | names | ssi_list | concurrent) "group_$GROUP" ;;
*)
  echo "unknown group $GROUP"
  exit 2
  ;;
esac
end_group
