#!/usr/bin/env bash
# Changes made right after a build, in the same tick of the file system's
# clock as its output: how many a build misses, under GNU make with the
# README's rule and under Ninja through wendrel_add_fsdata(). Each round
# touches a file and builds, adds a file and builds, checks that the
# fsdata.c the compiler reads names it, removes it and builds. Then, how
# often a build right after a change's build runs wendrel again. Prints the
# figures; it is not a test and exits 0 whenever it ran.
#
# Usage: bench/build_clock.sh PREFIX [-r ROUNDS] [-m MAKEFILE]
#   PREFIX    an installed wendrel (bin/wendrel, lib/cmake/wendrel)
#   -r        rounds per build tool (default 25)
#   -m        the Makefile rule to use (default tests/package/make/Makefile)
# Needs GNU make, CMake and Ninja.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(cd "$1" && pwd)
shift
rounds=25
makefile=$repo/tests/package/make/Makefile
while getopts r:m: opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    m) makefile=$(realpath "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_GENERATOR

work=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-clock.XXXXXX")
trap 'rm -rf "$work"' EXIT

make_tree()
{
  mkdir -p "$1/css"
  printf '<p>hi</p>\n' >"$1/index.html"
  printf 'p { color: red }\n' >"$1/css/site.css"
}

# loop build-command output-file: prints how many added files the next build
# missed and how many removed ones stayed.
loop()
{
  local build=$1 out=$2 i missed=0 stayed=0
  for i in $(seq "$rounds"); do
    touch web/css/site.css
    $build
    echo x >"web/added$i.txt"
    $build
    grep -q "added$i" "$out" || missed=$((missed + 1))
    rm "web/added$i.txt"
    $build
    grep -q "added$i" "$out" && stayed=$((stayed + 1))
  done
  echo "missed $missed of $rounds added files, $stayed of $rounds removed ones stayed"
}

# extra_runs build-command wendrel-output: after a change and a build, how
# often the next build, with nothing changed, ran wendrel again.
extra_runs()
{
  local build=$1 fresh=$2 i extra=0 before
  for i in $(seq "$rounds"); do
    echo "p { margin: ${i}px }" >web/css/site.css
    $build
    before=$(stat -c %y "$fresh")
    $build
    [ "$(stat -c %y "$fresh")" = "$before" ] || extra=$((extra + 1))
  done
  echo "$extra of $rounds changes ran wendrel twice"
}

mkdir "$work/make"
cd "$work/make"
make_tree web
cp "$makefile" Makefile
mk() { make -s WENDREL="$prefix/bin/wendrel" WENDREL_FLAGS=-q; }
mk
echo "make  ($(make --version | head -n 1)): $(loop mk fsdata.c); $(extra_runs mk fsdata.c.new)"

mkdir "$work/ninja"
cd "$work/ninja"
make_tree web
cat >CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(clock LANGUAGES C)
find_package(wendrel REQUIRED)
wendrel_add_fsdata(fs CONTENT_DIR web)
EOF
cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
nj() { ninja -C build >/dev/null; }
nj
echo "ninja ($(ninja --version)): $(loop nj build/fsdata.c); $(extra_runs nj build/CMakeFiles/wendrel/fs/fsdata.c)"
