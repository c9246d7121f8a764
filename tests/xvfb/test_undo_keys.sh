#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Ctrl+Z and Ctrl+Y walk the history, and File, Exit on a modified
# document asks first (Cancel keeps the program running, No ends it without saving).
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'name,city\r\nAnn,Paris\r\n' >"$tmp/people.csv"
start_editor "$bin" "$tmp/people.csv"
xdotool windowfocus --sync "$wid"

# Saves with Ctrl+S and waits until the first line of the file is the one expected.
save_and_expect() {
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+s
  for _ in $(seq 50); do
    [ "$(head -n 1 "$tmp/people.csv" | tr -d '\r')" = "$1" ] && return 0
    sleep 0.1
  done
  echo "expected first line '$1', file holds:"; cat "$tmp/people.csv"; exit 1
}

xdotool type --delay 20 'title'
xdotool key Return
save_and_expect 'title,city'
xdotool key ctrl+z
save_and_expect 'name,city'
xdotool key ctrl+y
save_and_expect 'title,city'
xdotool key ctrl+z
xdotool key ctrl+shift+z
save_and_expect 'title,city'

# An unsaved edit: New asks first. The question box is the other window titled Quillgrid.
question() {
  for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --name '^(.* )?Quillgrid$' 2>/dev/null); do
      [ "$w" != "$wid" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
edit_top_left() {
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+Home
  xdotool type --delay 20 "$1"
  xdotool key Return
}
edit_top_left 'kept'
xdotool key ctrl+n
box=$(question) || { echo "no question before New"; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key Escape
sleep 0.3
save_and_expect 'kept,city'  # Cancel: New did not happen
edit_top_left 'gone'
xdotool key ctrl+n
box=$(question) || { echo "no question before the second New"; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key alt+n
sleep 0.3
[ "$(head -n 1 "$tmp/people.csv" | tr -d '\r')" = 'kept,city' ] || { echo "No saved the edit"; exit 1; }
# New is a step too: undoing it brings the edited document and its file back.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+z
save_and_expect 'gone,city'
echo "undo keys test passed"
