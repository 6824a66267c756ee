#!/usr/bin/env bash
# Checks wendrel as a firmware build uses it: the installed package, the CMake
# function and the documented Makefile rule must run wendrel exactly when the
# content tree changes, and never leave its intermediate files in a source tree.
#
#   package_test.sh install <build dir> <prefix>
#   package_test.sh cmake <generator> <wendrel setting> <fixtures dir> <work dir> [subdir|path]
#     (the setting is -DCMAKE_PREFIX_PATH=<prefix> for the installed package,
#     -DWENDREL_SOURCE=<source dir> for a build from the source tree, brought
#     in as consumer/CMakeLists.txt says)
#   package_test.sh host-tool <prefix> <fixtures dir> <work dir>
#   package_test.sh make <prefix> <fixtures dir> <work dir>
#   package_test.sh meson <prefix> <fixtures dir> <work dir>
set -euo pipefail

# A consumer build must not join a jobserver or generator the suite runs under.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_GENERATOR CMAKE_BUILD_PARALLEL_LEVEL DESTDIR

fail()
{
  echo "FAIL: $*" >&2
  exit 1
}

# The step's log, shown when it went wrong.
show()
{
  echo "---- $1" >&2
  cat "$1" >&2
}

# Waits until a file touched now is newer than $1, so that make and ninja see
# the next change as newer than the last output, whatever the clock's step.
tick()
{
  local probe=$work/tick n=0
  touch "$probe"
  while ! [ "$probe" -nt "$1" ]; do
    n=$((n + 1))
    [ $n -lt 300 ] || fail "the clock does not move past $1"
    sleep 0.01
    touch "$probe"
  done
}

stamp()
{
  stat -c %y "$@"
}

# Fails unless the intermediate files are gone from everywhere under $1, but
# for those the test put there itself.
no_intermediates()
{
  local found
  found=$(find "$1" \( -name fsdata.tmp -o -name fshdr.tmp \) ! -path "*/planted/*" -print)
  [ -z "$found" ] || fail "intermediate files left behind: $found"
}

cmd_install()
{
  local build=$1 prefix=$2
  local log=$prefix.log
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  cmake --install "$build" --prefix "$prefix" >"$log" 2>&1 || { show "$log"; fail "cmake --install"; }
  local f
  for f in bin/wendrel share/man/man1/wendrel.1 lib/cmake/wendrel/wendrelConfig.cmake \
    lib/cmake/wendrel/wendrelConfigVersion.cmake lib/cmake/wendrel/wendrelFsdata.cmake; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
  done
  # Every option the usage text shows has its entry in the manual page.
  local usage opt
  usage=$("$prefix/bin/wendrel" -h | grep 'Usage:') || fail "no usage line from the installed wendrel"
  for opt in $(grep -o '\[-[a-z0-9]*:\?' <<<"$usage" | tr -d '['); do
    awk -v o="\\\\$opt" '$1 ~ /^\.B/ && $2 == o { found = 1 } END { exit !found }' \
      "$prefix/share/man/man1/wendrel.1" || fail "the manual page has no entry for $opt"
  done
}

# Builds and keeps the log in $log; $1 names the step.
build()
{
  log=$work/$1.log
  cmake --build "$bld" --parallel 4 >"$log" 2>&1 || { show "$log"; fail "build: $1"; }
}

ran()
{
  grep -q "wendrel: generating $1 from" "$log" || { show "$log"; fail "$step: wendrel did not generate $1"; }
}

ran_not()
{
  ! grep -q "wendrel: generating $1 from" "$log" || { show "$log"; fail "$step: wendrel generated $1 again"; }
}

# Only fsdump's generated file, by Ninja itself, logged as build() does:
# nothing after it puts time between the build's output and the next change.
build_fsdump_fsdata()
{
  log=$work/$step.log
  ninja -C "$bld" fsdump_fsdata >"$log" 2>&1 || { show "$log"; fail "build: $step"; }
}

# The object of target $1 was compiled in this step, or not.
compiled()
{
  grep -q "Building C object CMakeFiles/$1.dir/" "$log" || { show "$log"; fail "$step: $1 was not compiled"; }
}

compiled_not()
{
  ! grep -q "Building C object CMakeFiles/$1.dir/" "$log" || { show "$log"; fail "$step: $1 was compiled again"; }
}

# dump_has <line> [program], dump_lacks <text> [program]
dump_has()
{
  "$bld/${2:-fsdump}" >"$work/dump.txt"
  grep -qx -- "$1" "$work/dump.txt" || { cat "$work/dump.txt" >&2; fail "$step: ${2:-fsdump} shows no line $1"; }
}

dump_lacks()
{
  "$bld/${2:-fsdump}" >"$work/dump.txt"
  ! grep -q -- "$1" "$work/dump.txt" || { cat "$work/dump.txt" >&2; fail "$step: ${2:-fsdump} still shows $1"; }
}

# The content tree that a custom command of the build writes (dist/ from
# pages.txt): names with a ";", a ":", a "$" and a blank, a ":" alone and a
# "#" alone (which CMake's reading of the dependency file bends), and every
# file rewritten each time.
dist_steps()
{
  local pages=$src/pages.txt ui=$bld/ui/fsdata.c before
  step=dist-first
  ran ui/fsdata.c
  dump_has "/index.html 124 0x30" fsdist
  dump_has "/js/app;v1:2.js 131 0x30" fsdist
  dump_has "/img/logo \$one.svg 122 0x30" fsdist
  dump_has "/a:b.html 125 0x30" fsdist
  dump_has "/x#y.html 124 0x30" fsdist
  dump_has "files: 5" fsdist

  step=dist-unchanged
  build $step
  ran_not ui/fsdata.c
  compiled_not fsdist

  # The web build runs and writes every file anew, with the same bytes.
  step=dist-rewritten
  before=$(stamp "$ui")
  tick "$ui"
  touch "$pages"
  build $step
  ran ui/fsdata.c
  compiled_not fsdist
  [ "$(stamp "$ui")" = "$before" ] || fail "$step: ui/fsdata.c was written again"

  step=dist-edited
  tick "$ui"
  sed -i 's|<h1>ui</h1>|<h1>new ui</h1>|' "$pages"
  build $step
  compiled fsdist
  dump_has "/index.html 128 0x30" fsdist

  step=dist-added
  tick "$ui"
  printf 'css/a b;c.css|p{}\n' >>"$pages"
  build $step
  compiled fsdist
  dump_has "/css/a b;c.css 114 0x30" fsdist
  dump_has "files: 6" fsdist

  step=dist-removed
  tick "$ui"
  sed -i '/^js/d' "$pages"
  build $step
  compiled fsdist
  dump_lacks "app;v1:2.js" fsdist
  dump_has "files: 5" fsdist

  step=dist-noop
  build $step
  ran_not ui/fsdata.c
  compiled_not fsdist

  # A file touched by itself runs wendrel once, and the next build nothing.
  local name
  for name in a:b.html 'x#y.html'; do
    step="dist-touched $name"
    tick "$ui"
    touch "$bld/dist/$name"
    build dist-touched
    ran ui/fsdata.c
    step="dist-touched-noop $name"
    build dist-touched-noop
    ran_not ui/fsdata.c
  done
}

# The tree that a custom target rewrites at every build, named in DEPENDS:
# an edit must reach the firmware, and an unchanged tree compiles nothing.
panel_steps()
{
  local page=$src/panel.html
  step=panel-first
  dump_has "/index.html 127 0x30" fspanel
  step=panel-unchanged
  build $step
  compiled_not fspanel
  step=panel-edited
  tick "$bld/panel-fs/fsdata.c"
  printf '<h1>new panel</h1>\n' >"$page"
  build $step
  compiled fspanel
  dump_has "/index.html 131 0x30" fspanel
  step=panel-noop
  build $step
  compiled_not fspanel
}

# A file added or removed right after a build, in the same tick of the file
# system's clock as the build's output, reaches the next build: no wait
# between the steps, for some rounds, as the tick falls anywhere among them.
# $1 builds, $2 is the fsdata.c that the compiler reads.
racing_steps()
{
  local build_cmd=$1 read_out=$2 round
  for round in $(seq 10); do
    step=racing-$round
    touch "$web/img/site.css"
    $build_cmd
    echo x >"$web/race$round.txt"
    $build_cmd
    grep -q "/race$round.txt" "$read_out" || fail "$step: the file added right after a build is missing"
    rm "$web/race$round.txt"
    $build_cmd
    ! grep -q "/race$round.txt" "$read_out" || fail "$step: the file removed right after a build is still there"
  done
}

cmd_cmake()
{
  local generator=$1 wendrel=$2 fixtures=$3 how=${5:-}
  work=$4
  if [ "$generator" = Ninja ] && ! command -v ninja >/dev/null; then
    echo "SKIP: no ninja on this machine, the Ninja variant is not tested"
    exit 77
  fi
  rm -rf "$work"
  mkdir -p "$work"
  src=$work/src
  bld=$work/build
  cp -r "$fixtures/consumer" "$src"
  # The one server-side test header, shared with the compiled-output tests.
  cp -r "$fixtures/../consumer/include" "$src/include"
  local web=$src/web out=$bld/fsdata.c raw=$bld/raw/fsdata.c before
  local -a how_args=()
  if [ -n "$how" ]; then
    how_args=("-DWENDREL_HOW=$how")
    [ "$how" != subdir ] || ln -s "${wendrel#-DWENDREL_SOURCE=}" "$src/wendrel"
  fi

  step=configure
  cmake -S "$src" -B "$bld" -G "$generator" "$wendrel" "${how_args[@]}" >"$work/configure.log" 2>&1 \
    || { show "$work/configure.log"; fail "configure"; }
  # Every option of the tool is known to the function: no warning about one.
  ! grep -q "wendrel ignores the option" "$work/configure.log" \
    || { show "$work/configure.log"; fail "configure warned about a known option"; }

  step=first
  build $step
  ran fsdata.c
  ran raw/fsdata.c
  dump_has "/index.html 143 0x30"
  dump_has "/img/site.css 134 0x30"
  dump_has "files: 2"
  [ "$("$bld/fsraw")" = "<html><body>home</body></html>" ] || fail "$step: fsraw shows the wrong page"
  # FORM auto gives this C compiler (GCC or Clang) the string form; -form:bytes in OPTIONS stands.
  grep -q '^"<html>' "$out" || fail "$step: fsdata.c is not in the string form"
  ! grep -q '^"' "$raw" || fail "$step: raw/fsdata.c is not in the byte-list form"
  no_intermediates "$src"
  no_intermediates "$bld"
  dist_steps
  panel_steps

  step=unchanged
  before=$(stamp "$out" "$raw")
  build $step
  ran_not fsdata.c
  ran_not raw/fsdata.c
  [ "$(stamp "$out" "$raw")" = "$before" ] || fail "$step: the outputs were written again"

  # The same bytes give the same file, so nothing is compiled again.
  step=touched
  before=$(stamp "$out" "$raw")
  tick "$raw"
  touch "$web/index.html"
  build $step
  ran fsdata.c
  ran raw/fsdata.c
  compiled_not fsdump
  compiled_not webraw
  [ "$(stamp "$out" "$raw")" = "$before" ] || fail "$step: the outputs were written again"

  step=edited
  tick "$raw"
  printf '<p>changed</p>\n' >"$web/index.html"
  build $step
  ran raw/fsdata.c
  compiled webraw
  [ "$("$bld/fsraw")" = "<p>changed</p>" ] || fail "$step: fsraw shows the old page"

  step=added
  tick "$raw"
  printf 'let x;\n' >"$web/img/new.js"
  build $step
  ran fsdata.c
  ran raw/fsdata.c
  dump_has "/img/new.js 131 0x30"
  dump_has "files: 3"

  step=added-edited
  tick "$raw"
  printf 'let xy;\n' >"$web/img/new.js"
  build $step
  ran fsdata.c
  dump_has "/img/new.js 132 0x30"

  step=removed
  tick "$raw"
  rm "$web/img/new.js"
  build $step
  ran fsdata.c
  ran raw/fsdata.c
  dump_lacks "new.js"
  dump_has "files: 2"
  # Under Makefiles CMake's own steps put time between the output and the change.
  if [ -z "$how" ] && [ "$generator" = Ninja ]; then
    racing_steps build_fsdump_fsdata "$out"
  fi

  # A link to a directory is converted like a file, which fails: the build
  # stops, and what wendrel leaves behind stays out of the source tree.
  step=failed
  tick "$raw"
  ln -s img "$web/zlink"
  log=$work/$step.log
  if cmake --build "$bld" >"$log" 2>&1; then
    show "$log"
    fail "$step: the build passed over a failed wendrel run"
  fi
  grep -q 'Failed to open file "zlink"' "$log" || { show "$log"; fail "$step: not the expected failure"; }
  no_intermediates "$src"
  rm "$web/zlink"
  build $step-repaired
  ran fsdata.c
  ran raw/fsdata.c
  dump_has "files: 2"

  # Nothing wendrel reads: a dot directory and what it holds, an empty
  # directory, and files with the intermediate names. Making them changes a
  # listed directory, which may run wendrel again, but the output stays; a
  # change inside them runs nothing.
  step=ignored
  before=$(stamp "$out" "$raw")
  tick "$raw"
  mkdir -p "$web/.cache" "$web/img/empty" "$web/planted"
  printf 'x\n' >"$web/.cache/index.html"
  touch "$web/planted/fsdata.tmp" "$web/planted/fshdr.tmp"
  build $step
  compiled_not fsdump
  compiled_not webraw
  tick "$raw"
  printf 'y\n' >"$web/.cache/index.html"
  printf 'y\n' >"$web/planted/fsdata.tmp"
  build $step-again
  ran_not fsdata.c
  ran_not raw/fsdata.c
  [ "$(stamp "$out" "$raw")" = "$before" ] || fail "$step: the outputs were written again"

  # fsdump leaves out *.bak (-x:bak), the header-less image does not.
  step=excluded
  tick "$raw"
  printf 'old\n' >"$web/notes.bak"
  build $step
  compiled_not fsdump
  compiled webraw
  tick "$raw"
  printf 'older\n' >"$web/notes.bak"
  build $step-edited
  ran_not fsdata.c
  ran raw/fsdata.c

  # A changed option must reach the output under every generator.
  step=options
  cmake -DWEB_OPTIONS="-x:bak;-11" "$bld" >"$work/reconfigure.log" 2>&1 \
    || { show "$work/reconfigure.log"; fail "reconfigure"; }
  build $step
  ran fsdata.c
  ran_not raw/fsdata.c
  dump_has "/index.html 151 0x70"

  no_intermediates "$src"
  no_intermediates "$bld"
  [ ! -e "$src/fsdata.c" ] && [ ! -e "$web/fsdata.c" ] || fail "a target file landed in the source tree"

  # wendrel built here is a tool of the build, not a part of what it installs.
  step=install
  cmake --install "$bld" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { show "$work/install.log"; fail "$step"; }
  [ -z "$(find "$work/prefix" -name '*wendrel*' -print -quit 2>/dev/null)" ] \
    || fail "$step: the consumer's install brought wendrel along"
}

cmd_host_tool()
{
  local prefix=$1 fixtures=$2
  work=$3
  rm -rf "$work"
  mkdir -p "$work"
  src=$work/src
  bld=$work/build
  cp -r "$fixtures/host_tool" "$src"
  local out=$bld/fsdata.c

  step=ssi-list
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix" \
    "-DWEB_ARGS=OPTIONS;-ssi:ssi.list;-svr:demo box" >"$work/configure.log" 2>&1 \
    || { show "$work/configure.log"; fail "configure for a 32-bit target"; }
  build $step
  ran fsdata.c
  [ "$(grep -c FS_FILE_FLAGS_SSI "$out")" = 1 ] || fail "$step: index.html is not the one SSI file"
  grep -q '"Server: demo box' "$out" || fail "$step: an option with a blank did not arrive whole"
  tick "$out"
  printf 'data.txt\n' >"$src/ssi.list"
  build $step-changed
  ran fsdata.c
  grep -A2 "data__data_txt + " "$out" | grep -q FS_FILE_FLAGS_SSI || fail "$step: the changed SSI list was not read"
  no_intermediates "$src"

  # The field options pass through, the rules file taken from the source
  # tree; a changed rules file reruns wendrel.
  step=field-options
  printf '/*\n  X-Field: 1\n' >"$src/rules.txt"
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -DCMAKE_PREFIX_PATH="$prefix" \
    "-DWEB_ARGS=OPTIONS;-headers:rules.txt;-etag;-gzip:1;-precompressed:gz" >"$work/configure-field.log" 2>&1 \
    || { show "$work/configure-field.log"; fail "$step: configure"; }
  ! grep -q "wendrel ignores the option" "$work/configure-field.log" \
    || { show "$work/configure-field.log"; fail "$step: warned of a known option"; }
  build $step
  ran fsdata.c
  grep -q '"X-Field: 1' "$out" || fail "$step: the rules were not read"
  tick "$out"
  printf '/*\n  X-Field: 2\n' >"$src/rules.txt"
  build $step-changed
  ran fsdata.c
  grep -q '"X-Field: 2' "$out" || fail "$step: the changed rules were not read"

  # A content path too long for wendrel's buffers is given relative to the
  # scratch directory.
  step=long-path
  local deep=$src/web
  while [ ${#deep} -le 260 ]; do
    deep=$deep/a-rather-long-directory-name
  done
  mkdir -p "$deep"
  printf 'deep\n' >"$deep/page.html"
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix" \
    -DWEB_DIR="$deep" >"$work/configure-long.log" 2>&1 \
    || { show "$work/configure-long.log"; fail "$step: configure"; }
  build $step
  ran fsdata.c
  grep -q '/\* /page.html ' "$out" || fail "$step: the page is missing"

  # Beside other arguments wendrel ignores -v, as the function warns: the
  # build still converts the tree.
  step=version-option
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -DCMAKE_PREFIX_PATH="$prefix" "-DWEB_ARGS=OPTIONS;-v" >"$work/configure-v.log" 2>&1 \
    || { show "$work/configure-v.log"; fail "$step: configure"; }
  tr -s ' \n' '  ' <"$work/configure-v.log" | grep -q "wendrel ignores the option -v" \
    || { show "$work/configure-v.log"; fail "$step: no warning"; }
  build $step
  ran fsdata.c
  grep -q '/\* /index.html ' "$out" || fail "$step: the tree was not converted"

  # Uses that would do something else than asked stop at configure time.
  local web=$src/web
  local -a cases=(
    "OPTIONS;-f:other.c|give the target file as OUTPUT"
    "OPTIONS;pages|which wendrel would take as the content directory"
    "OPTIONS;-help|would make wendrel print its usage"
    "OUTPUT;$web/fsdata.c|lies inside CONTENT_DIR"
    "OUTPUT;$src/weblink/out/fsdata.c|lies inside CONTENT_DIR"
    "NO_COMPILE|needs an existing target"
    "CONTENT;web|unknown arguments"
  )
  ln -s web "$src/weblink"
  local c args expect
  for c in "${cases[@]}"; do
    args=${c%%|*}
    expect=${c#*|}
    rm -rf "$bld"
    if cmake -S "$src" -B "$bld" -DCMAKE_PREFIX_PATH="$prefix" "-DWEB_ARGS=$args" >"$work/misuse.log" 2>&1; then
      fail "configure accepted $args"
    fi
    # CMake wraps its messages.
    tr -s ' \n' '  ' <"$work/misuse.log" | grep -q -- "$expect" || { show "$work/misuse.log"; fail "$args: no message \"$expect\""; }
  done
  # Under Makefiles the tree may be missing at configure time; the build then
  # fails with wendrel's own message.
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -DCMAKE_PREFIX_PATH="$prefix" -DWEB_DIR=missing >"$work/missing.log" 2>&1 \
    || { show "$work/missing.log"; fail "configure with a content directory made later"; }
  if cmake --build "$bld" >"$work/missing.log" 2>&1; then
    fail "the build passed over a missing content directory"
  fi
  grep -q 'Failed to open directory ".*/missing"' "$work/missing.log" || { show "$work/missing.log"; fail "missing content directory"; }
}

# The documented Makefile rule, run as a make user would.
cmd_make()
{
  local prefix=$1 fixtures=$2
  work=$3
  rm -rf "$work"
  mkdir -p "$work/proj"
  cp "$fixtures/make/Makefile" "$work/proj/"
  cp -r "$fixtures/consumer/web" "$work/proj/web"
  local proj=$work/proj web=$work/proj/web out=$work/proj/fsdata.c before
  log=$work/make.log
  # Each change is made newer than $out.new, which wendrel's rule compares
  # with the tree: $out itself stays older when its bytes did not change.

  mk()
  {
    make -C "$proj" WENDREL="$prefix/bin/wendrel" "$@" >"$log" 2>&1 || { show "$log"; fail "make: $step"; }
  }
  made()
  {
    grep -q "Processed $1 files" "$log" || { show "$log"; fail "$step: wendrel did not run on $1 files"; }
  }
  made_not()
  {
    ! grep -q "Processed" "$log" || { show "$log"; fail "$step: wendrel ran again"; }
  }

  step=first
  mk
  made 2
  step=unchanged
  before=$(stamp "$out")
  mk
  made_not
  [ "$(stamp "$out")" = "$before" ] || fail "$step: fsdata.c was written again"
  step=touched
  tick "$out.new"
  touch "$web/img/site.css"
  mk
  made 2
  step=added
  tick "$out.new"
  printf 'x\n' >"$web/img/new.js"
  mk
  made 3
  grep -q '/\* /img/new.js ' "$out" || fail "$step: new.js is missing"
  step=removed
  tick "$out.new"
  rm "$web/img/new.js"
  mk
  made 2
  ! grep -q 'new.js' "$out" || fail "$step: new.js is still there"
  # Making a dot directory changes a listed directory; a change inside it
  # runs nothing.
  step=ignored
  mkdir -p "$web/.svn" "$web/planted"
  printf 'x\n' >"$web/.svn/entries"
  touch "$web/planted/fsdata.tmp" "$web/planted/fshdr.tmp"
  mk
  tick "$out.new"
  printf 'y\n' >"$web/.svn/entries"
  printf 'y\n' >"$web/planted/fsdata.tmp"
  mk
  made_not
  step=flags
  mk WENDREL_FLAGS=-11
  made 2
  grep -q 'FS_FILE_FLAGS_HEADER_HTTPVER_1_1' "$out" || fail "$step: -11 did not reach fsdata.c"
  step=tree
  cp -r "$web" "$proj/web2"
  printf 'z\n' >"$proj/web2/img/only2.js"
  mk WENDREL_FLAGS=-11 WEB_DIR=web2
  made 3
  no_intermediates "$proj"
  racing_steps mk "$out"

  # A firmware's make file around the rule, with the output in a folder that
  # does not exist yet: make -j8 from clean must make it every time.
  cp "$fixtures/make/firmware.mk" "$fixtures/make/fs.c" "$proj/"
  cp -r "$fixtures/../consumer/include" "$proj/include"
  out=$proj/gen/fsdata.c
  local round
  for round in 1 2 3 4; do
    step=parallel-$round
    rm -rf "$proj/gen" "$proj/fs.o"
    mk -j8 -f firmware.mk
    made 2
    [ -e "$proj/fs.o" ] || fail "$step: fs.o was not made"
  done
  compiled_fs()
  {
    grep -q -- "-o fs.o fs.c" "$log" || { show "$log"; fail "$step: fs.o was not compiled"; }
  }
  compiled_fs_not()
  {
    ! grep -q -- "-o fs.o fs.c" "$log" || { show "$log"; fail "$step: fs.o was compiled again"; }
  }
  step=parallel-noop
  before=$(stamp "$out")
  mk -j8 -f firmware.mk
  made_not
  compiled_fs_not
  # The same bytes leave the file as it was, so nothing is compiled again.
  step=parallel-touched
  tick "$out.new"
  touch "$web/index.html"
  mk -j8 -f firmware.mk
  made 2
  compiled_fs_not
  [ "$(stamp "$out")" = "$before" ] || fail "$step: fsdata.c was written again"
  step=parallel-touched-noop
  mk -j8 -f firmware.mk
  made_not
  compiled_fs_not
  step=parallel-edited
  tick "$out.new"
  printf '<p>edited</p>\n' >"$web/index.html"
  mk -j8 -f firmware.mk
  made 2
  compiled_fs
  grep -q '/\* /index.html ' "$out" || fail "$step: index.html is missing"
  no_intermediates "$proj"
}

# The documented Meson rule, in a firmware's meson.build that includes the
# generated file: each change runs wendrel once, and the build after it has no
# work at all.
cmd_meson()
{
  local prefix=$1 fixtures=$2
  work=$3
  command -v meson >/dev/null && command -v ninja >/dev/null || { echo "SKIP: no meson or ninja"; exit 77; }
  rm -rf "$work"
  mkdir -p "$work"
  local proj=$work/proj web=$work/proj/web bld=$work/build
  cp -r "$fixtures/meson" "$proj"
  cp -r "$fixtures/consumer/web" "$web"
  cp -r "$fixtures/../consumer/include" "$proj/include"
  local out=$bld/fsdata.inc before
  python3 - "$fixtures/../../README.md" "$proj/meson.build" <<'PY' || fail "the README's Meson rule is not the one tested"
import re, sys
readme, build = (open(p, encoding='utf-8').read() for p in sys.argv[1:])
rule = re.search(r'```meson\n(.*?)```', readme, re.S)
sys.exit(not rule or rule.group(1) not in build)
PY
  log=$work/setup.log
  PATH=$prefix/bin:$PATH meson setup "$bld" "$proj" >"$log" 2>&1 || { show "$log"; fail "meson setup"; }

  nj()
  {
    log=$work/$step.log
    ninja -C "$bld" >"$log" 2>&1 || { show "$log"; fail "ninja: $step"; }
  }
  idle()
  {
    ninja -C "$bld" -n >"$work/$step-idle.log" 2>&1 || { show "$work/$step-idle.log"; fail "ninja -n: $step"; }
    grep -qx "ninja: no work to do." "$work/$step-idle.log" || { show "$work/$step-idle.log"; fail "$step: the build after it has work"; }
  }
  # ran_once [compiled]: wendrel ran, fs.c was compiled or not, and the
  # next build has nothing to do.
  ran_once()
  {
    grep -q "Generating fsdata.inc.new with a custom command" "$log" || { show "$log"; fail "$step: wendrel did not run"; }
    if [ "${1:-}" = compiled ]; then
      grep -q "Compiling C object" "$log" || { show "$log"; fail "$step: fs.c was not compiled"; }
    else
      ! grep -q "Compiling C object" "$log" || { show "$log"; fail "$step: fs.c was compiled again"; }
    fi
    idle
  }

  step=first
  nj
  ran_once compiled
  grep -q '/\* /img/site.css ' "$out" || fail "$step: site.css is missing"
  step=touched
  before=$(stamp "$out")
  tick "$out.new"
  touch "$web/img/site.css"
  nj
  ran_once
  [ "$(stamp "$out")" = "$before" ] || fail "$step: fsdata.inc was written again"
  step=edited
  tick "$out.new"
  printf '<p>edited</p>\n' >"$web/index.html"
  nj
  ran_once compiled
  step=added
  tick "$out.new"
  printf 'x\n' >"$web/img/new.js"
  nj
  ran_once compiled
  grep -q '/\* /img/new.js ' "$out" || fail "$step: new.js is missing"
  step=removed
  tick "$out.new"
  rm "$web/img/new.js"
  nj
  ran_once compiled
  ! grep -q 'new.js' "$out" || fail "$step: new.js is still there"
  no_intermediates "$proj"
}

what=${1:-}
shift || true
case $what in
  install) cmd_install "$@" ;;
  cmake) cmd_cmake "$@" ;;
  host-tool) cmd_host_tool "$@" ;;
  make) cmd_make "$@" ;;
  meson) cmd_meson "$@" ;;
  *) fail "usage: $0 install|cmake|host-tool|make|meson ..." ;;
esac
echo "ok: $what"
