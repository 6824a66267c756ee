#!/usr/bin/env bash
# The CMake function's listing for generators without dependency files
# (_wendrel_glob_inputs) must name exactly the files wendrel converts, under
# -x:, -s, -exclude: and -dotdirs:, on a tree with odd corners: the
# intermediate files' names (passed over at every level, byte for byte:
# FSDATA.TMP is content here), dot directories within entered ones, names
# that sort before and after letters, a name holding the "*" of a pattern.
#
#   glob_agrees.sh <wendrel> <source dir> <work dir>
set -euo pipefail
wendrel=$1 src=$2 work=$3
rm -rf "$work"
mkdir -p "$work/fs"
cd "$work"
for f in index.html app.js.map docs/a.md docs/sub/b.md .well-known/acme/t .git/config .hidden js/app.js \
  js/x.map 'js/*x*.map' a.b/x/c/cz.txt a.b/x/c/q.txt 'js/we+ird(1).txt' 'js/[x].bak' deep/docs/c.md 'sp ace/?.txt' \
  u/ä.txt u/€€.txt u/ab.txt fsdata.tmp fshdr.tmp js/fsdata.tmp FSDATA.TMP Fshdr.tmp .well-known/.inner/x \
  .dot/in.txt -.txt '~x' Z _/_ 'a b/.c'; do
  mkdir -p "fs/$(dirname -- "$f")"
  echo x >"fs/$f"
done

fails=0
check() {
  local name=$1 subdirs=$2 exclude=$3 dotdirs=$4 patterns=$5
  shift 5
  mkdir -p "$name"
  cat >"$name/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(glob NONE)
include("$src/cmake/wendrelFsdata.cmake")
set(regexes "")
foreach(p IN ITEMS $patterns)
  _wendrel_pattern_regex("\${p}" r)
  list(APPEND regexes "\${r}")
endforeach()
_wendrel_glob_inputs("$work/fs" $subdirs "$exclude" "$dotdirs" "\${regexes}" files relfiles)
file(WRITE "$work/$name/glob.txt" "\${relfiles}")
CMAKE
  cmake -S "$name" -B "$name/build" >"$name/configure.log" 2>&1 || { cat "$name/configure.log"; exit 1; }
  "$wendrel" fs "$@" | sed -n 's/^processing \/\(.*\)\.\.\.\r$/\1/p' | LC_ALL=C sort >"$name/walk.txt"
  LC_ALL=C sort "$name/glob.txt" >"$name/glob_sorted.txt"
  if diff "$name/walk.txt" "$name/glob_sorted.txt"; then
    echo "same: $name"
  else
    echo "DIFFERS: $name (< wendrel, > CMake)"
    fails=$((fails + 1))
  fi
}

check plain TRUE "" "" ""
check options TRUE "bak" ".well-known" '"/docs/**" "*.map" "/a.b/**/c?.txt" "we+ird(1).txt" "?.txt"' \
  -x:bak -exclude:/docs/**,*.map,/a.b/**/c?.txt -exclude:'we+ird(1).txt,?.txt' -dotdirs:.well-known
check nested TRUE "" ".well-known;.git" '"/**/docs" "/js/*"' -exclude:/**/docs,/js/* -dotdirs:.well-known,.git
check utf8 TRUE "" "" '"/u/??.txt"' -exclude:/u/??.txt
check flat FALSE "" ".well-known" '"index.*"' -s -exclude:index.* -dotdirs:.well-known
[ "$fails" = 0 ]
