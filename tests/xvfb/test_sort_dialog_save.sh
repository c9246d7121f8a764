#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: sort by a number column, descending, through the Sort dialog (Edit,
# Sort...), with the heading row on (F7); edit a row and save with Ctrl+S: the file holds every row
# in the new order, with the edit.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'item,amount\r\npear,9\r\napple,100\r\nplum,20\r\nfig,1000\r\n' >"$tmp/items.csv"
start_editor "$bin" "$tmp/items.csv"

# The heading row on puts the current cell on the first row below it; the amount column is
# current, and the dialog starts with it as its key.
key F7
key Right
key alt+e o
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sort$' | head -n 1)
[ -n "$dialog" ] || { echo "no sort dialog"; show_windows; exit 1; }
focus_window "$dialog"
# Column, then order: descending; the kind stays automatic.
key Tab Down
key Return
wait_until 10 no_visible_window '^Sort$' || { echo "sort dialog stayed"; show_windows; exit 1; }
focus_window "$wid"
# The first row below the heading now holds the largest amount: its item is edited.
key Left
xdotool type --delay 40 'kiwi'
key Return
key ctrl+s
expect_file_bytes "$tmp/items.csv" \
  'item,amount\r\nkiwi,1000\r\napple,100\r\nplum,20\r\npear,9\r\n'
kill "$pid" 2>/dev/null || true
echo "sort dialog save test passed"
