#!/usr/bin/env bash
# Fault cases of the group inputs; see lib.sh.
#
#   inputs.sh WENDREL CC [--only PATTERN]
GROUP=inputs
source "$(dirname "$0")/lib.sh"

# File entries that are not regular files once links are followed.
odd_entry() {
  local kind=$1
  printf '<p>x</p>' >fs/index.html
  case $kind in
  dangling_link) ln -s missing fs/odd ;;
  dir_link) mkdir -p elsewhere && printf 'y' >elsewhere/inner.html && ln -s ../elsewhere fs/odd ;;
  fifo) mkfifo fs/odd ;;
  device_link) ln -s /dev/zero fs/odd ;;
  socket)
    if ! command -v python3 >/dev/null; then
      skip_case "python3 is needed to make a socket"
      return
    fi
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' fs/odd
    ;;
  esac
  case $kind in
  dangling_link) [ -L fs/odd ] && [ ! -e fs/odd ] ;;
  dir_link) [ -L fs/odd ] && [ -d fs/odd ] ;;
  fifo) [ -p fs/odd ] ;;
  device_link) [ -L fs/odd ] && [ -c fs/odd ] ;;
  socket) [ -S fs/odd ] ;;
  esac || { fail "could not make the entry"; return; }
  run
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" "$(processing /odd)" 'Failed to open file "odd"'
  expect_no_target
}
for kind in dangling_link dir_link fifo device_link socket; do
  run_case "$kind" odd_entry "$kind"
done

# A FIFO with a writer waiting: opening it would let the writer go on.
fifo_not_opened() {
  printf '<p>x</p>' >fs/index.html
  mkfifo fs/odd
  timeout 10 sh -c 'exec 3>fs/odd; echo opened >opened' 2>/dev/null &
  local writer=$!
  run
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_10[@]}" "$(processing /index.html)" "$(processing /odd)" 'Failed to open file "odd"'
  sleep 0.2
  [ -e opened ] && fail "the FIFO was opened"
  kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
}
run_case fifo_not_opened

# A file that delivers fewer bytes than its size says: sysfs attributes
# claim a page and hold a few bytes.
short_read() {
  local attr=/sys/devices/system/cpu/online
  if [ ! -f "$attr" ] || [ "$(size_of "$attr")" -le "$(wc -c <"$attr")" ]; then
    skip_case "no sysfs attribute whose size exceeds its content"
    return
  fi
  ln -s "$attr" fs/short.html
  run -e
  expect_status 255
  expect_stdout "${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing /short.html)" 'Assertion "r == fsize" failed at line 87 in file_reader.cpp'
  expect_no_target
}
run_case short_read

end_group
