#!/usr/bin/env bash
# The minimal consumer in example/consumer, built as the README shows it
# against the example site, finds files by name and returns their bytes.
# Usage: example_test.sh <wendrel> <source dir> <work dir>
set -euo pipefail
wendrel=$1 src=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

"$wendrel" -q "$src/example/fs" -f:fsdata.c
${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror -I . -I "$src/tests/consumer/include" \
  "$src/example/consumer/fs_lookup.c" "$src/example/consumer/show.c" -o show

# name | status line of the header | the file the body must equal
while IFS='|' read -r name status file; do
  ./show "$name" > got || fail "$name not found"
  head -c $((${#status} + 2)) got | cmp -s - <(printf '%s\r\n' "$status") || fail "$name: status line is not $status"
  tail -c "$(stat -c %s "$src/example/fs/$file")" got | cmp -s - "$src/example/fs/$file" || fail "$name: body differs"
done <<'LIST'
/index.html|HTTP/1.0 200 OK|index.html
/404.html|HTTP/1.0 404 File not found|404.html
/img/logo.png|HTTP/1.0 200 OK|img/logo.png
LIST

if ./show /img/missing.png > /dev/null 2>&1; then
  fail "a missing name was found"
fi
if ./show index.html > /dev/null 2>&1; then
  fail "a name without its leading / was found"
fi
# The README's vorn/apps/fs.h, for a module of one's own, declares all that
# fsdata.c names: every flag (-11, an SSI file) and the checksum tables (-c).
mkdir -p readme/vorn/apps
awk '/^```c$/ { block = ""; inside = 1; next }
     /^```$/ { if (inside && block ~ /VORN_APPS_FS_H/) printf "%s", block; inside = 0; next }
     inside { block = block $0 "\n" }' "$src/README.md" >readme/vorn/apps/fs.h
[ -s readme/vorn/apps/fs.h ] || fail "the README shows no vorn/apps/fs.h"
"$wendrel" -q "$src/example/fs" -f:fsdata.c -11 -c
grep -q 'FS_FILE_FLAGS_SSI' fsdata.c || fail "no record with FS_FILE_FLAGS_SSI"
${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror -DHTTPD_PRECALCULATED_CHECKSUM=1 -I . -I readme \
  -I "$src/tests/consumer/include" "$src/example/consumer/fs_lookup.c" "$src/example/consumer/show.c" -o show \
  || fail "the example does not build with the README's vorn/apps/fs.h"
./show /index.html | head -c 17 | cmp -s - <(printf 'HTTP/1.1 200 OK\r\n') || fail "README header: /index.html not served"

echo "example consumer: ok"
