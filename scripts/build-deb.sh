#!/usr/bin/env bash
# Builds the Debian packages of this tree, quillane-cli, quillane and
# python3-quillane, and checks them with lintian: no error and no warning may remain. The packages
# and their build records go to build/deb/. Arguments go on to
# dpkg-buildpackage; the tests run unless DEB_BUILD_OPTIONS=nocheck.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/deb
version=$(dpkg-parsechangelog -S Version)
tree=$out/quillane-${version%-*}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
debs=("$out/quillane-cli_${version}_$arch.deb" "$out/quillane_${version}_$arch.deb"
  "$out/python3-quillane_${version}_$arch.deb")

# dpkg-buildpackage writes beside and inside the tree it builds, so it builds
# a copy of this one: the sources as they are now, without build output.
rm -rf "$out"
mkdir -p "$tree"
tar -c --exclude-vcs --exclude=./build . | tar -x -C "$tree"
(cd "$tree" && dpkg-buildpackage -us -uc -b "$@")

lintian --fail-on error,warning --display-info "${debs[@]}"
printf 'Built %s\n' "${debs[@]}"
