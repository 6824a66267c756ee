#!/usr/bin/env bash
# Runs two wendrel binaries on the same trees and option sets and compares
# everything a run leaves: the target, the dependency file, what is left in
# the start directory, the messages and the exit status. A speed change must
# leave all of it byte for byte as it was.
#
# Usage: bench/same_output.sh OLD_WENDREL NEW_WENDREL
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC

make_trees() {
  local t=$work/tree
  mkdir -p "$t/fs/img/icons" "$t/fs/css" "$t/fs/.hidden" "$t/fs/empty" "$t/fs/deep/a/b/c"
  printf '<html>hi</html>\n' >"$t/fs/index.html"
  printf '<!--#echo var="x" -->\n' >"$t/fs/page.shtml"
  head -c 70000 /dev/zero | tr '\0' 'a' >"$t/fs/css/site.css"
  head -c 3000000 /dev/urandom >"$t/fs/img/big.bin"
  head -c 200 /dev/urandom >"$t/fs/img/icons/i.png"
  printf 'x' >"$t/fs/.dot"
  printf 'y' >"$t/fs/deep/a/b/c/z.txt"
  printf 'n' >"$t/fs/a*b?\\"
  : >"$t/fs/empty.txt"
  ln -s index.html "$t/fs/link.html"
  ln -s ../missing "$t/fs/dangling"
  mkfifo "$t/fs/fifo" 2>/dev/null || true
  printf '/index.html\n' >"$t/ssi.txt"
  find "$t" -exec touch -h -d @1700000000 {} +
  # A tree without the refused entries, for runs that must succeed.
  cp -a "$t" "$work/good"
  rm -f "$work/good/fs/dangling" "$work/good/fs/fifo"
  # Earlier targets of every kind the join tells apart.
  cp -a "$work/good" "$work/earlier"
  (cd "$work/earlier" && printf old >fsdata.c && chmod 640 fsdata.c && printf '#include "vorn/apps/fs.h"\r\nold' >h.c && ln h.c h2.c &&
    printf old >real.c && ln -s real.c l.c && mkdir -p out)
}

# run_one NAME TREE ARGS...: runs both binaries in copies of TREE.
fails=0
run_one() {
  local name=$1 tree=$2
  shift 2
  for side in old new; do
    local bin=$old
    [ "$side" = new ] && bin=$new
    rm -rf "$work/$side"
    cp -a "$tree" "$work/$side"
    (cd "$work/$side" && "$bin" "$@" >stdout.txt; echo "status $?" >>stdout.txt) || true
    # Sorted outside the folder, which would otherwise list the listing itself at times.
    (cd "$work/$side" && find . -path ./fs -prune -o -printf '%M %n %p %l\n' | LC_ALL=C sort >"$work/listing.txt" &&
      mv "$work/listing.txt" listing.txt && rm -f fs/fifo)
  done
  if diff -r --no-dereference "$work/old" "$work/new" >/dev/null; then
    echo "same:    $name"
  else
    echo "DIFFERS: $name"
    # diff's status 1 would end the script under pipefail before the others ran.
    diff -r --no-dereference "$work/old" "$work/new" | head -5 || true
    fails=$((fails + 1))
  fi
}

make_trees
g=$work/good
t=$work/tree
run_one "defaults" "$g"
run_one "-c" "$g" -c
run_one "-e" "$g" -e
run_one "-11 -m" "$g" -11 -m
run_one "-s -nossi" "$g" -s -nossi
run_one "-x: -xc:" "$g" -x:png,css -xc:bin
run_one "-form:string -c" "$g" -form:string -c
run_one "-defl" "$g" -defl
run_one "-defl:1 -c -11" "$g" -defl:1 -c -11
run_one "-deps:" "$g" -deps:fsdata.d
run_one "-ssi:" "$g" -ssi:ssi.txt
run_one "-f: other target" "$g" -f:out/x.c
run_one "-f: target in tree" "$g" -f:fs/fsdata.c
run_one "-q" "$g" -q
run_one "dangling link and FIFO" "$t"
run_one "missing directory" "$g" nowhere
run_one "-f: empty" "$g" -f:
run_one "bad option value" "$g" -defl:99
e=$work/earlier
run_one "earlier target, mode 640" "$e"
run_one "earlier target with two names" "$e" -f:h.c
run_one "earlier target through a link" "$e" -f:l.c
run_one "target is a directory" "$e" -f:out
run_one "target in a directory" "$e" -f:out/t.c -deps:out/t.d
echo
if [ "$fails" = 0 ]; then echo "All runs the same."; else echo "$fails runs differ."; fi
[ "$fails" = 0 ]
