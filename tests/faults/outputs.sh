#!/usr/bin/env bash
# Fault cases of the group outputs; see lib.sh.
#
#   outputs.sh WENDREL CC [--only PATTERN]
GROUP=outputs
source "$(dirname "$0")/lib.sh"

# 2000 one-byte files give record text larger than the data text; returns the
# sizes of both intermediate files in D and H.
make_many_files() {
  seq -f 'f%04g' 2000 | (cd fs && while read -r f; do printf x >"$f"; done)
  timeout 60 "$TOOL" -e -c -f:probe.c >/dev/null || { fail "the probe run failed"; return 1; }
  D=$(grep -a -b -m 1 '^#if HTTPD_PRECALCULATED_CHECKSUM' probe.c | cut -d: -f1)
  H=$(($(size_of probe.c) - D))
  rm -f probe.c
  [ "$D" -lt "$H" ] || { fail "record text ($H bytes) not larger than data text ($D bytes)"; return 1; }
}

# Failing writes of the intermediate files and of the target, each case
# with the tool's own ignore of SIGXFSZ and with the shell's (--trap, the
# cases' arguments).
xfsz_mask=$((1 << 24))
if [ $((0x$(awk '/^SigIgn/ { print $2 }' /proc/self/status) & xfsz_mask)) != 0 ]; then
  echo "note: SIGXFSZ is already ignored here, so the cases without trap do not show the tool's own ignore"
fi

# Small generated text: the data stream fails when it is flushed.
data_text() {
  head -c 3000 /dev/zero | tr '\0' 'x' >fs/index.html
  run --fsize 1 "$@"
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" 'Failed to write file "fsdata.tmp"'
  [ "$(size_of fsdata.tmp)" = 1024 ] || fail "fsdata.tmp did not reach the limit"
  expect_no_target
}

# A raw-data block larger than the room left under the limit.
raw_block() {
  head -c 1500000 /dev/zero >fs/big.html
  run --fsize 2048 "$@" -e
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /big.html)" 'Failed to write file "fsdata.tmp"'
  [ "$(size_of fsdata.tmp)" = 2097152 ] || fail "fsdata.tmp did not reach the limit"
  expect_no_target
}

# The struct stream outgrows the limit while the data stream stays below.
record_text() {
  make_many_files || return
  local limit=$(((D + H) / 2 / 1024))
  run --fsize "$limit" "$@" -e -c
  expect_status 255
  expect_stdout_without_progress "${BANNER[@]}" "${HEAD_NONE[@]}" 'Failed to write file "fshdr.tmp"'
  [ "$(size_of fshdr.tmp)" = $((limit * 1024)) ] || fail "fshdr.tmp did not reach the limit"
  expect_no_target
}

# Both intermediate files fit, the target made of both does not.
target() {
  make_many_files || return
  local limit=$(((H + D + H) / 2 / 1024))
  run --fsize "$limit" "$@" -e -c
  expect_status 255
  expect_stdout_without_progress "${BANNER[@]}" "${HEAD_NONE[@]}" "${CREATING[@]}" 'Failed to write file "fsdata.c"'
  expect_intermediates_complete 2000
  expect_no_target
}

for variant in own trap; do
  trapflag=()
  [ "$variant" = trap ] && trapflag=(--trap)
  run_case "data_text_$variant" data_text "${trapflag[@]}"
  run_case "raw_block_$variant" raw_block "${trapflag[@]}"
  run_case "record_text_$variant" record_text "${trapflag[@]}"
  run_case "target_$variant" target "${trapflag[@]}"
done

# A target reached through a link: the file it names is replaced whole
# or not at all, and the link stays.
target_through_link() {
  make_many_files || return
  printf 'old' >real.c
  ln -s real.c link.c
  local limit=$(((H + D + H) / 2 / 1024))
  run --fsize "$limit" -e -c -f:link.c
  expect_status 255
  expect_stdout_without_progress "${BANNER[@]}" 'Writing to file "link.c"' "${HEAD_NONE[@]}" "${CREATING[@]}" \
    'Failed to write file "link.c"'
  [ "$(cat real.c)" = old ] || fail "real.c was written ($(size_of real.c) bytes)"
  [ -L link.c ] || fail "link.c is no link any more"
}
run_case target_through_link

target_dir_missing() {
  printf '<p>x</p>' >fs/index.html
  run -f:missing/fsdata.c
  expect_status 255
  expect_stdout "${BANNER[@]}" 'Writing to file "missing/fsdata.c"' "${HEAD_10[@]}" "$(processing /index.html)" "${CREATING[@]}" 'Failed to open file "missing/fsdata.c"'
  expect_intermediates_complete 1
}
run_case target_dir_missing

# An intermediate file that is no regular file is refused before anything
# is written: a link would have the generated text overwrite what it names.
intermediate_not_regular() {
  local t=$1 kind=$2
  printf '<p>x</p>' >fs/index.html
  case $kind in
  dir) mkdir "$t" ;;
  link) ln -s fs/index.html "$t" ;;
  fifo) mkfifo "$t" ;;
  esac
  run
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "Intermediate file \"$t\" exists and is not a regular file; remove it"
  [ "$(cat fs/index.html)" = '<p>x</p>' ] || fail "the file the link names was written"
  [ -e fsdata.tmp ] && [ ! -L fsdata.tmp ] && [ "$t" = fshdr.tmp ] && fail "fsdata.tmp created"
  expect_no_target
}
for t in fsdata.tmp fshdr.tmp; do
  for kind in dir link fifo; do
    run_case "intermediate_is_${kind}_${t%.tmp}" intermediate_not_regular "$t" "$kind"
  done
done

# Closed standard descriptors: the files created get other descriptors
# and no message lands in the generated text (enough files that the
# messages fill their buffer during the walk).
closed_stdio() {
  seq -f 'f%04g' 500 | (cd fs && xargs touch)
  "$TOOL" -f:expected.c >/dev/null || fail "the reference run failed"
  timeout 20 "$TOOL" <&- >&- 2>&-
  RC=$?
  expect_status 0
  cmp -s expected.c fsdata.c || fail "the target differs from a run with open descriptors"
}
run_case closed_stdio

end_group
