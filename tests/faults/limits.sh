#!/usr/bin/env bash
# Fault cases of the group limits; see lib.sh.
#
#   limits.sh WENDREL CC [--only PATTERN]
GROUP=limits
source "$(dirname "$0")/lib.sh"

# Names and paths at each length limit.

# Qualified names of 252 characters fit (253 and more are unit tests).
name_252() {
  local name
  name=$(repeat a 246).html
  printf 'x' >"fs/$name"
  run -e
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing "/$name")" "${DONE[@]}"
  grep -q -a -F "/* /$name (253 chars) */" fsdata.c || fail "name comment of the 252-character name missing"
}
run_case name_252

# A qualified name beyond 255 characters is shown as the buffer cut it.
name_cut_to_255() {
  local dir name
  dir=$(repeat d 200)
  name=$(repeat f 60).html
  mkdir "fs/$dir"
  printf 'x' >"fs/$dir/$name"
  run -e
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing_sub "/$dir")" "$(processing "/$dir/$name")" \
    "File name too long: \"/$dir/$(repeat f 53)\""
  expect_no_target
}
run_case name_cut_to_255

# Cut to 255 characters, a content directory or target path would name
# another place: 256 characters or more are refused before anything is made.
content_dir_too_long() {
  local dir
  dir=$(repeat c 254)
  mkdir "$dir"
  printf 'x' >"$dir/index.html"
  run -e "$dir/$(repeat x 40)//"
  expect_status 255
  expect_stdout "${BANNER[@]}" "Content directory path too long: \"$dir/$(repeat x 40)\" (295 characters; the limit is 255)"
  [ -z "$(ls -A | grep -v -x -e fs -e "$dir")" ] || fail "files were created"
}
run_case content_dir_too_long

# Trailing separators do not count; the directory is still cut to 255
# characters and trimmed.
content_dir_255() {
  local dir
  dir=$(repeat c 255)
  mkdir "$dir"
  printf 'x' >"$dir/index.html"
  run -e "$dir/////"
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" $'HTTP header will not be statically included.\r' "  Processing all files in directory $dir and subdirectories..."$'\r' $'\r' \
    "$(processing /index.html)" "${DONE[@]}"
}
run_case content_dir_255

target_too_long() {
  local name
  name=$(repeat t 244)
  printf 'x' >fs/index.html
  mkdir "$name"
  printf 'content' >"$name/index.html"
  run -e "-f:$name/index.html.c"
  expect_status 255
  expect_stdout "${BANNER[@]}" "Target file path too long: \"$name/index.html.c\" (257 characters; the limit is 255)"
  [ "$(cat "$name/index.html")" = content ] || fail "the file the cut path names was written"
  [ -z "$(ls -A | grep -v -x -e fs -e "$name")" ] || fail "files were created"
}
run_case target_too_long

# A start directory whose absolute path has 255 characters works (one of
# 256 is a unit test).
start_dir_255() {
  local len=255 deep
  deep=$(pwd -P)
  if [ $((${#deep} + 2)) -gt "$len" ]; then
    skip_case "the temporary directory's path is too long already"
    return
  fi
  while [ ${#deep} -lt "$len" ]; do
    # One "/" and up to 200 characters per level, never leaving a rest of
    # one character, which no further level could fill.
    local step=$((len - ${#deep} - 1))
    if [ "$step" -gt 200 ]; then
      step=200
      [ $((len - ${#deep} - 201)) = 1 ] && step=199
    fi
    deep=$deep/$(repeat p "$step")
  done
  mkdir -p "$deep/fs"
  printf 'x' >"$deep/fs/index.html"
  cd "$deep" || exit 1
  if [ "$(pwd -P | tr -d '\n' | wc -c)" != "$len" ]; then
    fail "could not make a start directory of $len characters"
    return
  fi
  run -e
  expect_status 0
  finished 1
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /index.html)" "${DONE[@]}"
}
run_case start_dir_255

# The walk holds a descriptor per level: out of them deep in the tree, it
# ends at the first directory it could not list, by its path (how deep that
# is hangs on how many descriptors the run holds besides).
descriptors_run_out() {
  local dir=fs i
  for i in $(seq 40); do
    dir=$dir/a
  done
  mkdir -p "$dir"
  printf 'x' >"$dir/index.html"
  run --nofile 16 -e
  expect_status 255
  tail -n 1 "$OUT" | grep -Eqx 'Failed to list directory "fs(/a)+"' ||
    fail "last line \"$(tail -n 1 "$OUT" | cat -A)\", expected Failed to list directory \"fs/a/...\""
  expect_no_target
}
run_case descriptors_run_out

# Nothing is held per file: a wide tree converts with few descriptors.
descriptors_per_file() {
  local d f
  for d in $(seq 10); do
    mkdir "fs/d$d"
    for f in $(seq 30); do
      printf '%s' "$d.$f" >"fs/d$d/f$f.txt"
    done
  done
  run --nofile 12 -e
  expect_status 0
  [ "$(tail -n 2 "$OUT" | head -n 1)" = $'Processed 300 files - done.\r' ] || fail "the run did not convert the 300 files"
}
run_case descriptors_per_file

end_group
