#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Always On Top (Ctrl+A) leaves the window active with the keyboard in
# the grid, so the arrow keys move the current cell at once, without a click.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'a,b\r\nc,d\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"

focused_window_is_the_editor() {
  [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == *Quillgrid ]]
}

for round in on off; do
  xdotool key ctrl+a
  # The window may come back as a new X window; nobody hands it the focus but the editor.
  sleep 0.5
  wait_until 10 focused_window_is_the_editor || { echo "no focus after turning $round"; exit 1; }
done
key Down Right
xdotool type --delay 40 'z'
key Return
key ctrl+s
expect_file_bytes "$tmp/t.csv" 'a,b\r\nc,z\r\n'
echo "always on top keeps the keyboard in the grid"
