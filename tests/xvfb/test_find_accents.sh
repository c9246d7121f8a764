#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Find takes a text with an accent in other case to its cell, which is
# then overwritten and saved.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'eclair,1\r\n\xc3\x89clair,2\r\nb,3\r\n' >"$tmp/t.csv"
# A layout with "é" on a key of its own: typing it needs no remapped key.
QG_XKB_LAYOUT=fr start_editor "$bin" "$tmp/t.csv"
find_text 'éCLAIR'
xdotool type --delay 40 'z'
key Return
key ctrl+s
expect_file_bytes "$tmp/t.csv" 'eclair,1\r\nz,2\r\nb,3\r\n'
echo "find with accents passed"
