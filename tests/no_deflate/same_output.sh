#!/usr/bin/env bash
# Builds wendrel without libdeflate and runs it beside the normal build on a few
# trees: without "-defl" stdout, status and target are the same byte for byte;
# with any "-defl" argument it only adds its warning line.
#
# usage: same_output.sh WENDREL SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
main=$1 src=$2 work=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)

# Only the tool, unoptimised: the text it writes does not depend on either.
cmake -S "$src" -B "$work/build" -DWENDREL_DEFLATE=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$4" -DCMAKE_CXX_COMPILER="$5" >"$work/configure.log"
grep -q "deflate support OFF" "$work/configure.log" || { echo "FAIL: the sub-build did not report deflate OFF"; exit 1; }
cmake --build "$work/build" --target wendrel -j 2 >"$work/build.log"
plain=$work/build/wendrel

trees=$work/trees
rm -rf "$trees"
mkdir -p "$trees/a" "$trees/b/fs/sub"
cp -r "$src/example/fs" "$trees/a/fs"
seq 1 200000 >"$trees/b/fs/sub/big.txt"
head -c 70000 /dev/urandom >"$trees/b/fs/noise.bin"
printf '<p><!--#x--></p>' >"$trees/b/fs/page.shtml"
: >"$trees/b/fs/empty.html"

failures=0
# Runs a binary in a fresh directory: its stdout and status in out, its target.
run() {
  local bin=$1 dir=$2
  shift 2
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && { "$bin" "$@" >out; echo "status $?" >>out; } || true)
}
compare() {
  local what=$1 a=$2 b=$3
  if ! cmp -s "$a" "$b"; then
    echo "FAIL: $what: $a and $b differ"
    failures=$((failures + 1))
  fi
}

for tree in a b; do
  for opts in "" "-c" "-11 -m -c" "-e -c" "-xc:html,txt -c"; do
    # shellcheck disable=SC2086
    run "$main" "$work/run/main" "$trees/$tree/fs" $opts
    # shellcheck disable=SC2086
    run "$plain" "$work/run/plain" "$trees/$tree/fs" $opts
    # shellcheck disable=SC2086
    run "$plain" "$work/run/defl" "$trees/$tree/fs" -defl:13 $opts -defl
    compare "$tree [$opts] target" "$work/run/main/fsdata.c" "$work/run/plain/fsdata.c"
    compare "$tree [$opts] output" "$work/run/main/out" "$work/run/plain/out"
    compare "$tree [$opts -defl] target" "$work/run/plain/fsdata.c" "$work/run/defl/fsdata.c"
    warning='WARNING: Deflate support is disabled'
    if [ "$(grep -cxF "$warning" "$work/run/defl/out")" != 2 ]; then
      echo "FAIL: $tree [$opts -defl]: not one warning per -defl argument"
      failures=$((failures + 1))
    fi
    grep -vxF "$warning" "$work/run/defl/out" >"$work/run/defl/rest"
    compare "$tree [$opts -defl] output" "$work/run/plain/out" "$work/run/defl/rest"
  done
done
echo "$failures failures"
[ "$failures" = 0 ]
