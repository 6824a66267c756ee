#!/usr/bin/env bash
# Fault cases of the group names; see lib.sh.
#
#   names.sh WENDREL CC [--only PATTERN]
GROUP=names
source "$(dirname "$0")/lib.sh"

# Names with bytes that C text must not take as they are.
odd_bytes() {
  local content=$'odd\n' name
  local -a names=('*.html' 'a b.html' 'a-b.html' 'back\slash.html' $'caf\xc3\xa9.html' $'new\nline.html'
    'q"uote.html' $'tab\there.html' $'\xff.html')
  mkdir 'fs/a*'
  printf '%s' "$content" >'fs/a*/b.html'
  for name in "${names[@]}"; do
    printf '%s' "$content" >"fs/$name"
  done
  run -e
  expect_status 0
  local expected=("${BANNER[@]}" "${HEAD_NONE[@]}" "$(processing_sub '/a*')" "$(processing '/a*/b.html')")
  for name in "${names[@]}"; do
    expected+=("$(processing "/$name")")
  done
  finished 10
  expect_stdout "${expected[@]}" "${DONE[@]}"

  # "/*" and "*/" of a name must not open or close a comment.
  grep -q -a -F '/* /a*\/b.html (11 chars) */' fsdata.c || fail "name comment of /a*/b.html not escaped"
  grep -q -a -F '/* /\*.html (8 chars) */' fsdata.c || fail "name comment of /*.html not escaped"
  grep -q -a -F 'data__a_b_html1[]' fsdata.c || fail "colliding C names not told apart"

  # Compiled with warnings as errors, the list holds every name byte for byte.
  if ! "$CC" -std=c99 -Wall -Wextra -Werror -I. -I"$SERVER_HEADERS" -DFIXTURE_CONTENT='"odd\n"' \
    -o list_files "$FIXTURE/list_files.c" >compile.log 2>&1; then
    fail "the generated file does not compile:"
    head -n 20 compile.log
  elif ! ./list_files >names.bin; then
    fail "the generated list is wrong"
  else
    # The list runs from the last converted file back to the first.
    {
      for ((i = ${#names[@]} - 1; i >= 0; --i)); do
        printf '/%s\0' "${names[i]}"
      done
      printf '/a*/b.html\0'
    } >names.expected
    cmp -s names.expected names.bin || fail "names in the generated list differ from the files' names"
  fi
}
run_case odd_bytes

end_group
