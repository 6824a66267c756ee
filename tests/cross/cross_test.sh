#!/usr/bin/env bash
# wendrel in a cross build: a Cortex-M4 firmware project brings wendrel's
# source in, and wendrel_add_fsdata() must run a wendrel built for this machine
# (or the one named by WENDREL_EXECUTABLE), never one built by the cross
# compiler. The firmware's flash figures are printed for the example site.
#
#   cross_test.sh <how> <generator> <host|given:<wendrel>> <source dir> <work dir> [--sizes] [--env-toolchain]
#     how: fetch, subdir or path (see firmware/CMakeLists.txt)
#     --sizes: print the flash figures of the example site
#     --env-toolchain: name the toolchain file in the environment, not with -D
set -euo pipefail

# A nested build must not join a jobserver or generator the suite runs under.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_GENERATOR CMAKE_BUILD_PARALLEL_LEVEL DESTDIR CMAKE_TOOLCHAIN_FILE

how=$1 generator=$2 wendrel=$3 source=$4 work=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)

fail()
{
  echo "FAIL: $*" >&2
  exit 1
}

show()
{
  echo "---- $1" >&2
  cat "$1" >&2
}

sizes= env_toolchain=
for opt in "$@"; do
  case $opt in
    --sizes) sizes=1 ;;
    --env-toolchain) env_toolchain=1 ;;
    *) fail "unknown option: $opt" ;;
  esac
done

for tool in arm-none-eabi-gcc arm-none-eabi-size; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool on this machine"; exit 77; }
done
if [ "$generator" = Ninja ] && ! command -v ninja >/dev/null; then
  echo "SKIP: no ninja on this machine"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
src=$work/src
bld=$work/build
cp -r "$here/firmware" "$src"
cp -r "$here/../consumer/include" "$src/include"
site=$source/example/fs
# The firmware builds wendrel from a copy of its build's files, which the test
# edits to see the host tool built again.
if [ "$wendrel" = host ]; then
  mkdir "$work/wendrel"
  cp -r "$source/CMakeLists.txt" "$source/cmake" "$source/src" "$work/wendrel/"
  source=$work/wendrel
fi
[ "$how" != subdir ] || ln -s "$source" "$src/wendrel"

args=(-G "$generator" "-DWENDREL_HOW=$how" "-DWENDREL_SOURCE=$source" "-DSITE=$site")
if [ -n "$env_toolchain" ]; then
  # CMake takes it from there when the command line names none, and so would
  # the host build of wendrel unless it says otherwise; so with the compilers
  # and flags of a shell set up for the target.
  export CMAKE_TOOLCHAIN_FILE=$here/cortex-m4.cmake
  export CC=arm-none-eabi-gcc CXX=arm-none-eabi-g++ CFLAGS=-mthumb CXXFLAGS=-mthumb
else
  args+=("-DCMAKE_TOOLCHAIN_FILE=$here/cortex-m4.cmake")
fi
case $wendrel in
  host) ;;
  given:*) args+=("-DWENDREL_EXECUTABLE=${wendrel#given:}") ;;
  *) fail "not host or given:<wendrel>: $wendrel" ;;
esac

log=$work/configure.log
cmake -S "$src" -B "$bld" "${args[@]}" >"$log" 2>&1 || { show "$log"; fail "configure"; }

# In parallel, so that a nested make that cannot join make's jobserver says so.
build()
{
  log=$work/$1.log
  cmake --build "$bld" --parallel 4 >"$log" 2>&1 || { show "$log"; fail "build: $1"; }
  ! grep -q "jobserver unavailable" "$log" || { show "$log"; fail "build: $1: a nested make builds on one core"; }
}

# A build with nothing changed runs no command at all: Ninja has no work, and
# make's log shows its targets up to date and nothing done.
idle()
{
  if [ "$generator" = Ninja ]; then
    ninja -C "$bld" -n >"$work/$1.log" 2>&1 || { show "$work/$1.log"; fail "ninja -n: $1"; }
    grep -qx "ninja: no work to do." "$work/$1.log" || { show "$work/$1.log"; fail "$1: a no-op build has work"; }
  else
    build "$1"
    ! grep -v -e "Built target" -e "^gmake\(\[[0-9]*\]\)\?: \(Entering\|Leaving\) directory" "$log" | grep -q . \
      || { show "$log"; fail "$1: a no-op build ran something"; }
  fi
}

build first
grep -q "wendrel: generating fsdata.c from fs" "$log" || { show "$log"; fail "wendrel did not run"; }
elf=$bld/fs_walk.elf
[ "$(od -An -tx1 -j18 -N2 "$elf" | tr -d ' ')" = 2800 ] || fail "fs_walk.elf is not an ARM executable"
# Nothing of wendrel was built by the cross compiler: the tool that ran is the
# one named, or one from the build-machine build.
if [ "$wendrel" = host ]; then
  tool=$(find "$bld" -path '*/host/wendrel' -type f)
  [ -n "$tool" ] || fail "no wendrel built for the build machine"
  "$tool" --version >/dev/null || fail "the host build's wendrel does not run here"
fi
# Searched from inside the build folder: the path above it may name wendrel too
# (a clone's own folder).
found=$(cd "$bld" && find . -name '*.o' -path '*wendrel*' ! -path '*/host/*' -print -quit)
[ -z "$found" ] || fail "wendrel's sources were built by the cross compiler: $found"

# The generated data sits in the firmware and the board walks it.
if command -v qemu-system-arm >/dev/null; then
  timeout 20 qemu-system-arm -M mps2-an386 -nographic -monitor none -serial none \
    -chardev "file,id=console,path=$work/board.txt" -semihosting-config enable=on,target=native,chardev=console \
    -kernel "$elf" >"$work/qemu.log" 2>&1 || { show "$work/qemu.log"; fail "the board run failed"; }
  grep -qx "end 6 6" "$work/board.txt" || { show "$work/board.txt"; fail "the board did not walk six records"; }
fi

build noop
! grep -q "wendrel: generating" "$log" || { show "$log"; fail "a no-op build ran wendrel again"; }
idle idle

# An edit of wendrel's sources builds the host tool again, which then runs.
if [ "$wendrel" = host ]; then
  before=$(stat -c %y "$tool")
  printf '\n' >>"$source/src/apps/http/wendrel/main.cpp"
  build edited
  grep -q "wendrel: generating fsdata.c from fs" "$log" || { show "$log"; fail "an edit of wendrel did not run it again"; }
  [ "$(stat -c %y "$tool")" != "$before" ] || fail "an edit of wendrel did not build the host tool again"
  idle idle-edited
fi

# The firmware's install holds nothing of wendrel.
cmake --install "$bld" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { show "$work/install.log"; fail "install"; }
[ ! -e "$work/prefix" ] || [ -z "$(find "$work/prefix" -name '*wendrel*' -print -quit)" ] \
  || fail "the firmware's install brought wendrel along: $(find "$work/prefix")"

if [ -n "$sizes" ]; then
  for opts in "-form:bytes" "-form:string" "-defl;-form:bytes" "-defl;-form:string"; do
    cmake "-DWEB_OPTIONS=$opts" "$bld" >"$work/reconfigure.log" 2>&1 || { show "$work/reconfigure.log"; fail "reconfigure"; }
    build "size"
    echo "flash ${opts//;/ }: $(arm-none-eabi-size "$elf" | awk 'NR == 2 { print $1 + $2 " bytes (text " $1 ", data " $2 ")" }')"
  done
fi
echo "ok: $how $generator $wendrel"
