#!/bin/sh
# Fetches Debian's source package PACKAGE (at VERSION, or this Debian
# release's when VERSION is empty) and unpacks the upstream sources into
# DEST, to be built for Windows. apt checks the package against Debian's
# signed index; nothing of the machine's apt setup is changed.
#
# Usage: fetch_debian_source.sh PACKAGE VERSION DEST
set -eu
package=$1
version=$2
dest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $(. /etc/os-release && echo "$VERSION_CODENAME") main" >"$work/sources.list"
apt_opts="-o Dir::Etc::SourceList=$work/sources.list -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists=$work/lists -o Dir::Cache=$work/cache -o APT::Sandbox::User=root -qq"
# shellcheck disable=SC2086
apt-get $apt_opts update
# shellcheck disable=SC2086
(cd "$work" && apt-get $apt_opts source --download-only "$package${version:+=$version}")
mkdir -p "$dest"
# One orig tarball; its compression differs between packages.
set -- "$work"/*.orig.tar.*
tar -xf "$1" -C "$dest" --strip-components=1
