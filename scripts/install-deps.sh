#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need, only when some are missing;
# with --bench also the peer tools of the benchmarks, with --deb the tools that build and check the
# Debian package (make deb).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-svg-dev qt6-wayland qt6-translations-l10n libgl-dev
  libjpeg62-turbo-dev libcurl4-openssl-dev libicu-dev libzip-dev libgtest-dev
  libxlsxwriter-dev python3-openpyxl
  xvfb xauth xdotool xclip x11-utils x11-xkb-utils
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  clang-format clang-tidy
  xdg-utils desktop-file-utils appstream librsvg2-bin libxml2-utils poppler-utils libjpeg-turbo-progs
  man-db
  python3 python3-xlrd libreoffice-calc-nogui
  fonts-dejavu-core
  clang-14 libclang-rt-14-dev libxml2-dev time util-linux
)
# Peer tools that only `make bench` measures against (scripts/install-deps.sh --bench).
bench_packages=(
  miller gnumeric libreoffice-calc-nogui hyperfine
)
# What dpkg-buildpackage and lintian need (scripts/install-deps.sh --deb).
deb_packages=(
  dpkg-dev debhelper fakeroot lintian ccache
)
case "${1:-}" in
  --bench) packages+=("${bench_packages[@]}") ;;
  --deb) packages+=("${deb_packages[@]}") ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
