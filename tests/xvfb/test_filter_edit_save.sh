#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: filter the rows (Ctrl+Shift+F), edit a shown row, clear the filter
# with Escape, save with Ctrl+S: the file holds every row, hidden ones too, with the edit.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'fruit,price\r\npear,1\r\napple,2\r\nplum,3\r\ncrab apple,4\r\nfig,5\r\n' >"$tmp/fruit.csv"
start_editor "$bin" "$tmp/fruit.csv"

key ctrl+shift+f
# The bar looks for parts of cells; Enter applies and gives the keyboard to the grid.
xdotool type --delay 40 'apple'
key Return
# The current cell is on the first row shown (apple): typing replaces its text.
xdotool type --delay 40 'quince'
key Return
key ctrl+shift+f
key Escape
key ctrl+s
expect_file_bytes "$tmp/fruit.csv" \
  'fruit,price\r\npear,1\r\nquince,2\r\nplum,3\r\ncrab apple,4\r\nfig,5\r\n'
kill "$pid" 2>/dev/null || true
echo "filter edit save test passed"
