#!/bin/sh
# Stands in for a web UI build: writes the whole tree $2 anew from the page
# list $1 ("<path>|<text>" per line), every file new, as such builds do.
set -eu
rm -rf "$2"
mkdir -p "$2"
while IFS='|' read -r path text; do
  mkdir -p "$2/$(dirname "$path")"
  printf '%s\n' "$text" >"$2/$path"
done <"$1"
