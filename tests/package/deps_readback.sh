#!/usr/bin/env bash
# Reads a dependency file of a tree with odd names back through Ninja and
# through GNU Make: both must see every path, each exactly once.
#
#   deps_readback.sh <wendrel binary> <work dir>
set -euo pipefail
unset MAKEFLAGS MFLAGS MAKELEVEL
wendrel=$1 work=$2

fail()
{
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/web/a b" "$work/web/x#y"
cd "$work"
names=("web/a b/c d.html" "web/x#y/p#q.css" 'web/cost$5.txt' 'web/two  blanks' 'web/a b/back\ slash' 'web/time 10:30.txt')
for n in "${names[@]}"; do
  printf '%s\n' "$n" >"$n"
done
expected=$(printf '%s\n' web "web/a b" "web/x#y" "${names[@]}" | LC_ALL=C sort)

"$wendrel" web -f:out.c -deps:out.d >/dev/null || fail "wendrel"
cp out.d keep.d

# Ninja keeps what it read from a depfile in its log; "-t deps" shows it.
if command -v ninja >/dev/null; then
  cat >build.ninja <<'NINJA'
rule copy
  command = cp keep.d out.d && touch out.c
  depfile = out.d
  deps = gcc
build out.c: copy
NINJA
  rm -f out.c
  ninja >/dev/null || fail "ninja"
  seen=$(ninja -t deps out.c | sed -n 's/^    //p' | LC_ALL=C sort)
  [ "$seen" = "$expected" ] || fail "ninja read other paths:"$'\n'"$seen"
else
  echo "no ninja on this machine: only Make is checked"
fi

# Make: each path, touched, makes the target out of date; a removed one
# does not stop make.
cat >Makefile <<'MAKE'
out.c:
	touch out.c
include keep.d
MAKE
# Fixed times in the past, so that no clock is involved.
find web -exec touch -h -d @1000000 {} +
t=2000000
touch -d @$t out.c
make -q || fail "make finds out.c out of date from the start"
while IFS= read -r n; do
  touch -d @$((t + 5)) -- "$n"
  if make -q; then
    fail "make does not see $n"
  fi
  t=$((t + 10))
  touch -d @$t out.c
done <<<"$expected"
rm -- "${names[0]}"
make -s >/dev/null || fail "make stopped at a removed file"
echo "ok: deps readback"
