#!/usr/bin/env bash
# The README's MinGW-w64 command, taken from the README and run as written in a
# copy of the source tree, on a machine whose own libdeflate (which pkg-config
# finds) is no library for Windows: the tool must build, and say that it goes
# without compression.
#
#   readme_build.sh <source dir> <work dir>
set -euo pipefail

# As in a user's shell: no jobserver, generator or pkg-config path of the suite's.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_GENERATOR DESTDIR CMAKE_TOOLCHAIN_FILE PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR

source=$1 work=$2

fail()
{
  echo "FAIL: $*" >&2
  exit 1
}

command=$(sed -n 's/^| Windows with MinGW-w64 | on Linux: `\([^`]*\)`.*/\1/p' "$source/README.md")
[ -n "$command" ] || fail "the README's Platforms table has no MinGW-w64 command"

rm -rf "$work"
copy=$work/wendrel
mkdir -p "$copy/tests/windows"
cp -r "$source/CMakeLists.txt" "$source/cmake" "$source/src" "$source/doc" "$copy/"
cp "$source/tests/windows/mingw-w64.cmake" "$copy/tests/windows/"

log=$work/build.log
echo "$command"
(cd "$copy" && CMAKE_BUILD_PARALLEL_LEVEL=2 bash -c "$command") >"$log" 2>&1 || { cat "$log" >&2; fail "the README's command"; }
grep -q "^-- wendrel: deflate support OFF (-defl only warns): no libdeflate for the target" "$log" \
  || { cat "$log" >&2; fail "the build did not say that it goes without compression"; }
[ "$(head -c 2 "$copy/build-win/wendrel.exe")" = MZ ] || fail "build-win/wendrel.exe is no Windows executable"
echo "ok: the README's MinGW-w64 command"
