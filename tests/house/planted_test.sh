#!/usr/bin/env bash
# The house check must catch each kind of fault: each case plants one in a
# copy of the sources and expects the check to fail, naming it.
# Usage: planted_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check=$source_dir/tests/house/check_rooms.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=src/apps/http/wendrel
failed=0

copy() {
  rm -rf "$work/house"
  mkdir -p "$work/house"
  cp "$source_dir/CMakeLists.txt" "$work/house/"
  cp -r "$source_dir/src" "$work/house/"
}

# expect NAME TEXT: the check fails and prints TEXT.
expect() {
  local out
  if out=$("${PYTHON:-python3}" "$check" "$work/house" 2>&1); then
    echo "FAIL $1: the check passed"
    failed=1
  elif ! grep -qF -- "$2" <<<"$out"; then
    echo "FAIL $1: no \"$2\" in:"
    echo "$out"
    failed=1
  else
    echo "ok   $1"
  fi
}

copy
sed -i '1a #include "apps/http/wendrel/serve/serve_run.h"' "$work/house/$tool/walk/walk.cpp"
expect include_up 'walk/walk.cpp (wendrel_walk) includes "apps/http/wendrel/serve/serve_run.h" of wendrel_serve'

copy
sed -i '1a #include "text.h"' "$work/house/$tool/base/fatal.cpp"
expect include_not_from_src 'base/fatal.cpp: includes "text.h", which names no file from src/'

copy
printf 'target_link_libraries(wendrel_sys PUBLIC wendrel_report)\n' >>"$work/house/$tool/sys/CMakeLists.txt"
expect circle 'the libraries link in a circle: '

copy
printf 'int back() { return chdir(".."); }\n' >>"$work/house/$tool/walk/walk.cpp"
expect chdir 'walk/walk.cpp:'

copy
printf 'void back() { SetCurrentDirectoryW(L".."); }\n' >>"$work/house/$tool/run.cpp"
expect set_current_directory 'run.cpp:'

copy
printf 'void go(const std::filesystem::path &p) { std::filesystem::current_path(p); }\n' >>"$work/house/$tool/deps/deps.cpp"
expect current_path 'deps/deps.cpp:'

# The unchanged copy passes: what the cases plant is what fails them.
copy
"${PYTHON:-python3}" "$check" "$work/house" >/dev/null || { echo "FAIL unchanged: the copy fails the check"; failed=1; }
exit $failed
