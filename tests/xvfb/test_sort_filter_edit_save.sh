#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: sort by a number column, descending, through the Sort dialog; filter
# "amount > 100" with a condition of the filter bar; edit a shown row; clear the filter and save
# with Ctrl+S: the file holds every row in the new order, with the edit.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'item,amount\r\npear,9\r\napple,100\r\nplum,20\r\nfig,1000\r\ndate,250\r\n' >"$tmp/items.csv"
start_editor "$bin" "$tmp/items.csv"

# Heading row on (F7), the amount column current: the dialog starts with it as its key.
key F7
key Right
key alt+e o
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Sort$' | head -n 1)
[ -n "$dialog" ] || { echo "no sort dialog"; show_windows; exit 1; }
focus_window "$dialog"
key Tab Down
key Return
wait_until 10 no_visible_window '^Sort$' || { echo "sort dialog stayed"; show_windows; exit 1; }
focus_window "$wid"

# The filter bar (Ctrl+Shift+F); its "+" adds a condition and puts the keyboard in its value.
key ctrl+shift+f
key Tab Tab Tab Tab
key space
# Back to the condition's column ("amount") and operator ("> greater than"), then its value.
key shift+Tab shift+Tab
xdotool type --delay 80 'a'
key Tab
xdotool type --delay 80 '>'
key Tab
xdotool type --delay 40 '100'
# Enter applies the filter and gives the keyboard to the grid: fig (1000) and date (250) stay.
key Return
# The last row shown (Ctrl+End) is date's, not pear's as it would be without the filter: its
# item is edited.
key ctrl+End
key Left
xdotool type --delay 40 'kiwi'
key Return
# Clearing the filter (Escape in the bar) brings every row back; then save.
key ctrl+shift+f
key Escape
key ctrl+s
expect_file_bytes "$tmp/items.csv" \
  'item,amount\r\nfig,1000\r\nkiwi,250\r\napple,100\r\nplum,20\r\npear,9\r\n'
kill "$pid" 2>/dev/null || true
echo "sort, filter, edit and save test passed"
