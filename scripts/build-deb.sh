#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the working tree, as `make deb` does: the files git knows (with
# their uncommitted changes) are copied to BUILD/deb/quillgrid-VERSION, dpkg-buildpackage builds
# the binary package there, and lintian checks it; any lintian error fails.
#
#   scripts/build-deb.sh [BUILD]          BUILD: the build folder (default: build)
# DEB_BUILD_OPTIONS is passed on. Its default has "nocheck", as `make test` runs the tests: they
# are then neither built nor run and their build dependencies are not needed. Without it the
# package build also runs the tests that need no X server. QG_DEB_CCACHE=0: see below.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}/deb")
version=$(dpkg-parsechangelog -S Version)
src=$out/quillgrid-$version

rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck parallel=$(nproc)}
profiles=()
case " $DEB_BUILD_OPTIONS " in *" nocheck "*) profiles=(--build-profiles=nocheck) ;; esac
# debhelper gives the build a home of its own: ccache is told where its cache is, and that paths
# below the copy are alike from one run to the next. QG_DEB_CCACHE=0 leaves ccache out, so that
# the build precompiles its headers instead: faster where the cache is empty (a fresh CI machine).
if [ "${QG_DEB_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache --get-config cache_dir)
  export CCACHE_DIR CCACHE_BASEDIR=$src CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

start=$(date +%s)
(cd "$src" && dpkg-buildpackage -b -us -uc "${profiles[@]}")
changes=$(ls "$out"/quillgrid_"$version"_*.changes)
lintian --fail-on error --tag-display-limit 0 "$changes"
echo "Built in $(($(date +%s) - start)) s:"
ls "$out"/*.deb
