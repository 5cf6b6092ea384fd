#!/usr/bin/env bash
# Builds the Debian package of this tree and checks it with lintian: no error
# and no warning may remain. The package and its build records go to
# build/deb/. Arguments go on to dpkg-buildpackage; the tests run unless
# DEB_BUILD_OPTIONS=nocheck.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/deb
version=$(dpkg-parsechangelog -S Version)
tree=$out/quillane-${version%-*}
deb=$out/quillane_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb

# dpkg-buildpackage writes beside and inside the tree it builds, so it builds
# a copy of this one: the sources as they are now, without build output.
rm -rf "$out"
mkdir -p "$tree"
tar -c --exclude-vcs --exclude=./build . | tar -x -C "$tree"
(cd "$tree" && dpkg-buildpackage -us -uc -b "$@")

lintian --fail-on error,warning --display-info "$deb"
echo "Built $deb"
