#!/usr/bin/env bash
# Hostile file names against the dependency file: each one wendrel accepts
# must read back exactly through GNU Make and through Ninja, each one it
# refuses must end the run, naming the file, before the target is written,
# and nothing in a name may ever run.
#
#   deps_hostile.sh <wendrel binary> <work dir>
set -euo pipefail
unset MAKEFLAGS MFLAGS MAKELEVEL
wendrel=$1 work=$2

fail()
{
  echo "FAIL: $*" >&2
  exit 1
}

command -v make >/dev/null || fail "no GNU make on this machine"
command -v ninja >/dev/null || fail "no ninja on this machine"

# Each character alone, leading, trailing and in pairs, and whole commands.
chars=(';' '=' ':=' '!=' '|' '\' '$' '%' '#' ':' '*' '?' '[' ']' '(' ')' '<' '>' '&' '`' '!' '"' "'" '^'
  '~' '@' '{' '}' ',' '+' ' ')
names=()
for c in "${chars[@]}"; do
  names+=("$c" "${c}a" "a${c}" "a${c}${c}" "a${c}b" "${c}${c}")
done
names+=(';touch${IFS}PWNED;a=1;:' 'a!=touch${IFS}PWNED' '$(shell touch PWNED)' '$(x)y' '`touch PWNED`'
  'a$(touch PWNED)b' 'x\$y' 'lib(member)' '(a)b' 'a\#b' 'a\ b' 'a\:b' 'a\\b' $'caf\xc3\xa9' $'a\x01b'
  $'a\x7fb' $'a\x1b[0m')

rm -rf "$work"
mkdir -p "$work/one" "$work/all/web"
accepted=()
refused=0
# One run each, to sort the names: a refused name must leave nothing behind.
for n in "${names[@]}"; do
  rm -rf "$work/one/web" "$work/one/out.c" "$work/one/out.d"
  mkdir "$work/one/web"
  printf 'x' >"$work/one/web/$n"
  set +e
  out=$(cd "$work/one" && "$wendrel" web -q -e -f:out.c -deps:out.d)
  status=$?
  set -e
  if [ $status = 0 ]; then
    accepted+=("$n")
    continue
  fi
  [ $status = 255 ] || fail "status $status for the name [$n]"
  [[ $out == "The name \"web/$n\" "*", which a dependency file cannot hold" ]] \
    || fail "no clear refusal for [$n]: $out"
  [ ! -e "$work/one/out.c" ] && [ ! -e "$work/one/out.d" ] || fail "[$n]: refused after writing"
  refused=$((refused + 1))
done
[ ${#accepted[@]} -gt 0 ] && [ $refused -gt 0 ] || fail "the table sorts no names both ways"

# Every accepted name in one tree, read back through both tools.
cd "$work/all"
for n in "${accepted[@]}"; do
  printf 'x' >"web/$n"
done
"$wendrel" web -q -e -f:out.c -deps:out.d || fail "wendrel refused the accepted names together"
cp out.d keep.d
mapfile -t listed < <(cd web && printf '%s\n' "${accepted[@]}" | LC_ALL=C sort | sed 's|^|web/|')
expected=$(printf '%s\n' web "${listed[@]}")

cat >build.ninja <<'NINJA'
rule copy
  command = cp keep.d out.d && touch out.c
  depfile = out.d
  deps = gcc
build out.c: copy
NINJA
rm -f out.c
ninja >/dev/null || fail "ninja"
seen=$(ninja -t deps out.c | sed -n 's/^    //p')
[ "$seen" = "$expected" ] || fail "ninja read other paths:"$'\n'"$(diff <(echo "$expected") <(echo "$seen"))"

cat >Makefile <<'MAKE'
out.c:
	touch out.c
include keep.d
MAKE
# Make prints the prerequisites it read joined by blanks, unescaped.
line=$(make -pq 2>/dev/null | grep -m 1 '^out\.c:' || true)
[ "$line" = "out.c: $(printf '%s\n' "$expected" | paste -sd ' ')" ] || fail "make read: $line"
find web -exec touch -h -d @1000000 {} +
touch -d @2000000 out.c
make -q || fail "make finds out.c out of date from the start"
t=2000000
while IFS= read -r p; do
  touch -d @$((t + 5)) -- "$p"
  make -q && fail "make does not see [$p]"
  t=$((t + 10))
  touch -d @$t out.c
done <<<"$expected"
make -s >/dev/null || fail "make"
make -n >/dev/null || fail "make -n"
ninja -t recompact >/dev/null
[ -z "$(find "$work" -name 'PWNED*' -print)" ] || fail "a name ran a command"
[ "$(ls -A | LC_ALL=C sort | paste -sd ' ')" = ".ninja_deps .ninja_log Makefile build.ninja keep.d out.c web" ] \
  || fail "something else was made: $(ls -A)"
echo "ok: ${#accepted[@]} names read back, $refused refused"
