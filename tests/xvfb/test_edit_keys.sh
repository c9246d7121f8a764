#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X, driven by its shortcuts: add a column and a row, copy and paste a cell,
# find a cell and overwrite it, then save and check the bytes.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'b,2\r\na,1\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"
xdotool windowfocus --sync "$wid"
key ctrl+Insert          # one column more
key shift+Insert         # one row more
key ctrl+c Right Right ctrl+v   # copy "b" into the new column
find_text 'A'
xdotool type --delay 40 'z'
key Return
key ctrl+s
expect_file_bytes "$tmp/t.csv" 'b,2,b\r\nz,1,\r\n,,\r\n'
echo "editing by shortcuts passed"
