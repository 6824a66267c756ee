#!/usr/bin/env bash
# Fault cases of the group concurrent; see lib.sh.
#
#   concurrent.sh WENDREL CC [--only PATTERN]
GROUP=concurrent
source "$(dirname "$0")/lib.sh"

# Two runs started in one directory: the second waits for the first and both
# targets are as if they had run one after the other. The first run is
# stopped once it holds its lock, and let go when the second waits.
shared_start_dir() {
  mkdir -p one two
  printf 'first' >one/a.html
  # Long enough to convert that the run is caught in its walk.
  head -c 32000000 /dev/zero >one/big.html
  printf 'second' >two/b.html
  "$TOOL" one -f:one.expected >/dev/null && "$TOOL" two -f:two.expected >/dev/null || fail "the sequential runs failed"
  "$TOOL" one -f:one.c >one.out &
  local first=$!
  local i
  for ((i = 0; i < 2000; ++i)); do
    [ -e fshdr.tmp ] && break
    sleep 0.005
  done
  kill -STOP "$first"
  timeout 30 "$TOOL" two -f:two.c >two.out &
  local second=$!
  for ((i = 0; i < 200; ++i)); do
    grep -q -a '^Waiting for another wendrel run in this directory to finish\.\.\.$' two.out && break
    sleep 0.05
  done
  [ "$i" -lt 200 ] || fail "the second run did not say that it waits"
  kill -CONT "$first"
  wait "$first" || fail "the first run failed"
  wait "$second" || fail "the second run failed"
  cmp -s one.expected one.c || fail "the first target differs from a run of its own"
  cmp -s two.expected two.c || fail "the second target differs from a run of its own"
  [ "$(grep -c -a '^Waiting' two.out)" = 1 ] || fail "the wait is not said exactly once"
  [ ! -e fsdata.tmp ] && [ ! -e fshdr.tmp ] || fail "intermediate files left behind"
}
run_case shared_start_dir

# Two runs sharing a links folder take turns from making the links until
# the dependency file naming them is in place. flock holds the folder's
# lock here as a first run would.
shared_links_folder() {
  local i
  printf 'x' >'fs/a;b.html'
  printf 'y' >fs/c:d.html
  run fs -q -deps:o.d -depslinks:L
  [ "$RC" = 0 ] || fail "the first run failed: $RC"
  rm -f o.d
  mkfifo hold
  flock L/.wendrel-links cat hold >/dev/null &
  local holder=$!
  for ((i = 0; i < 200; ++i)); do
    flock -n L/.wendrel-links true || break
    sleep 0.05
  done
  rm fs/c:d.html
  timeout 30 "$TOOL" fs -q -deps:o.d -depslinks:L >links.out &
  local waiting=$!
  for ((i = 0; i < 200; ++i)); do
    grep -q -a '^Waiting for another wendrel run with links folder "L" to finish\.\.\.$' links.out && break
    sleep 0.05
  done
  [ "$i" -lt 200 ] || fail "the run did not say that it waits"
  [ ! -e o.d ] && [ -L L/2 ] || fail "the run changed the links or wrote the dependency file while it waited"
  printf '\n' >hold
  wait "$holder"
  wait "$waiting" || fail "the waiting run failed"
  [ "$(ls -A L | tr '\n' ' ')" = ".wendrel-links 1 " ] || fail "the folder holds $(ls -A L | tr '\n' ' ')"
  grep -q '^  L/1$' o.d || fail "the dependency file does not name L/1"
}
run_case shared_links_folder

# A run ended by a signal while it writes the target removes it. The run
# is held at the target's creation by a lease, the signal sent meanwhile.
# The second name makes the run write into the target, not rename onto it.
signal_during_write() {
  if ! command -v python3 >/dev/null; then
    skip_case "python3 is needed to hold a lease"
  else
    printf '<p>x</p>' >fs/index.html
    # Only an earlier target may have a second name.
    printf '#include "vorn/apps/fs.h"\r\nold' >fsdata.c
    ln fsdata.c fsdata.other
    local verdict
    verdict=$(python3 "$FIXTURE/signal_at_open.py" "$TOOL" fsdata.c 2>&1)
    [ "$verdict" = "status -15" ] || fail "the run ended with: $verdict"
    expect_no_target
  fi
}
run_case signal_during_write

# The start directory moved away during the walk: the run goes back to it by
# its path after the walk, so it ends there, before the target is made. The
# run is stopped once it has made its intermediate files, while the move is done.
start_dir_moved_during_walk() {
  mkdir -p st/fs
  # Long enough to convert that the run is caught before its walk ends.
  head -c 32000000 /dev/zero >st/fs/big.html
  local start i
  start=$(cd st && pwd -P)
  (cd st && exec "$TOOL" -q fs) >moved.out &
  local moving=$!
  for ((i = 0; i < 2000; ++i)); do
    [ -e st/fshdr.tmp ] && break
    sleep 0.005
  done
  kill -STOP "$moving"
  mv st moved
  kill -CONT "$moving"
  wait "$moving"
  RC=$?
  expect_status 255
  local want="Invalid path: \"$start\"."$'\r'
  [ "$(tail -n 1 moved.out)" = "$want" ] || fail "last line \"$(tail -n 1 moved.out | cat -A)\", expected $want"
  expect_no_target moved/fsdata.c
}
run_case start_dir_moved_during_walk

end_group
