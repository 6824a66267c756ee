# The shared part of the fault scripts, one per group of cases: inputs.sh,
# large_files.sh, outputs.sh, permissions.sh, limits.sh, names.sh,
# ssi_list.sh, concurrent.sh and targets.sh. Each runs the built wendrel binary against
# bad input and a failing environment and checks that each run ends as it
# must: the whole standard output, the exit status, no target left
# half-written, and never a hang.
#
#   GROUP.sh WENDREL CC [--only PATTERN]
#
# A script sets GROUP to its name, sources this file, names each case with
# run_case and ends with end_group. --only runs the cases whose name the
# shell pattern matches (a name alone is one case). Exit status 0 when every
# case run passed, 1 when one failed, 2 when no case matches the pattern,
# 77 when the group cannot run here (the reason is printed).
#
# Linux only: the cases take setpriv, /dev/full, `ulimit -f`, FIFOs and
# permission bits; the Windows build's own cases are tests/windows/windows_cases.py.
set -u

if [ $# = 2 ] || { [ $# = 4 ] && [ "$3" = --only ]; }; then
  TOOL=$1
  CC=$2
  ONLY=${4-}
else
  echo "usage: $0 WENDREL CC [--only PATTERN]" >&2
  exit 2
fi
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
CASES=()
PASSED=0
CASES_FAILED=0
SKIPPED=0
CASE_SKIPPED=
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

# Runs case NAME, unless --only leaves it out: FUNCTION (by default the
# function of the case's name) with ARGS, in a fresh directory (begin). A
# case passes when it neither failed nor skipped.
#   run_case NAME [FUNCTION [ARGS...]]
run_case() {
  local name=$1 failed=$FAILED
  shift
  [ $# != 0 ] || set -- "$name"
  CASES+=("$name")
  # shellcheck disable=SC2053 # the pattern is matched as a pattern
  [ -z "$ONLY" ] || [[ $name == $ONLY ]] || return 0
  begin "$name"
  CASE_SKIPPED=
  "$@"
  if [ "$FAILED" != "$failed" ]; then
    CASES_FAILED=$((CASES_FAILED + 1))
  elif [ -n "$CASE_SKIPPED" ]; then
    SKIPPED=$((SKIPPED + 1))
  else
    PASSED=$((PASSED + 1))
  fi
}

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
  CASE_SKIPPED=1
}

# Runs the tool in the current directory with a time limit.
#   run [--user] [--fsize KIB] [--trap] [--nofile N] [--timeout S] ARGS...
# --user runs it as the unprivileged user, --fsize under `ulimit -f`, --trap
# with SIGXFSZ ignored by the shell as well, --nofile with the standard
# streams alone open under `ulimit -n`. Sets RC and writes stdout to OUT.
run() {
  local as_user=() fsize= trap_xfsz= nofile= seconds=20
  while :; do
    case ${1-} in
    --user) as_user=("${AS_USER[@]}"); shift ;;
    --nofile) nofile=$2; shift 2 ;;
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
    if [ -n "$nofile" ]; then
      # What the suite's runner left open would count against the limit.
      local fd
      for fd in /proc/$BASHPID/fd/*; do
        fd=${fd##*/}
        [ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null
      done
      ulimit -n "$nofile" || exit 99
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

# Compares the whole standard output with the expected lines.
expect_stdout() {
  local expected=$ROOT/$GROUP/$CASE.expected actual=$ROOT/$GROUP/$CASE.actual
  printf '%s\n' "$@" >"$expected"
  cp "$OUT" "$actual"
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
  local ran=$((PASSED + CASES_FAILED))
  if [ $((ran + SKIPPED)) = 0 ]; then
    echo "$GROUP: no case matches \"$ONLY\"; the cases are: ${CASES[*]}"
    exit 2
  fi
  echo "$GROUP: $ran case(s) run, $PASSED passed, $CASES_FAILED failed, $SKIPPED skipped"
  # A failure outside the cases fails the group as well.
  if [ "$CASES_FAILED" -ne 0 ] || [ "$FAILED" -ne 0 ]; then
    exit 1
  fi
  # Every case skipped: say so to CTest rather than pass.
  [ "$ran" -ne 0 ] || exit $SKIP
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
