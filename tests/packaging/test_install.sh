#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An install into a prefix holds the programs, their manual pages, the desktop entry, the
# AppStream data, the icons in every hicolor size and the translations; moved elsewhere, the
# programs still start from there.
set -uo pipefail
build=${1:-${QG_BINARY_DIR:?}}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
id=org.quillgrid.Quillgrid

cmake --install "$build" --prefix "$tmp/a" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }
cd "$tmp/a"

expected=(
  bin/quillgrid bin/quillgrid-convert
  share/man/man1/quillgrid.1 share/man/man1/quillgrid-convert.1
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/scalable/mimetypes/$id-text-csv.svg"
  share/quillgrid/lang/Deutsch.lng share/quillgrid/lang/Français.lng
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"
             "share/icons/hicolor/${size}x$size/mimetypes/$id-text-csv.png")
done
for file in "${expected[@]}"; do [ -s "$file" ] || fail "not installed: $file"; done
# Nothing else: no generic icon names that would replace an icon theme's, no stray files.
unexpected=$(find . -type f -printf '%P\n' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"
[ -x bin/quillgrid ] && [ -x bin/quillgrid-convert ] || fail "programs not executable"

# Each PNG is a real PNG of its folder's size (width and height from its header).
bad=$(python3 - share/icons/hicolor/*x*/*/*.png <<'PY'
import struct, sys
for path in sys.argv[1:]:
    size = path.split("/")[3]
    head = open(path, "rb").read(24)
    got = "%dx%d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "no PNG"
    if got != size:
        print(path, got)
PY
)
[ -z "$bad" ] || fail "PNG sizes: $bad"

if command -v man >/dev/null; then
  for page in share/man/man1/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi
report=$(desktop-file-validate "share/applications/$id.desktop" 2>&1) || fail "desktop entry: $report"

# Moved to another prefix, both programs still run (without a display).
cd /
mv "$tmp/a" "$tmp/moved"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tmp/moved/bin/quillgrid" --version 2>&1) ||
  fail "moved editor: $out"
printf 'a;b\r\n1;2\r\n' >"$tmp/in.csv"
"$tmp/moved/bin/quillgrid-convert" "$tmp/in.csv" "$tmp/out.xml" || fail "moved converter"
grep -q '<Cell col="2" row="2">2</Cell>' "$tmp/out.xml" || fail "moved converter output"

[ "$failures" -eq 0 ] && echo "install tests passed"
exit $((failures > 0))
