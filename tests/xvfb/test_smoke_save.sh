#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: open a file from the command line, edit a cell, save with Ctrl+S.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'name,city\r\n"Smith, Ann",Paris\r\n' >"$tmp/people.csv"
start_editor "$bin" "$tmp/people.csv"
xdotool windowfocus --sync "$wid"
# The current cell is the top-left one; typing replaces its text, Enter commits it.
xdotool type --delay 20 'title'
xdotool key Return
xdotool key ctrl+s
for _ in $(seq 50); do
  grep -q '^title,city' "$tmp/people.csv" && break
  sleep 0.1
done
expected=$(printf 'title,city\r\n"Smith, Ann",Paris\r\n' | od -c)
actual=$(od -c <"$tmp/people.csv")
if [ "$expected" != "$actual" ]; then
  echo "saved bytes differ:"; echo "$actual"; exit 1
fi
# Closing the window ends the program.
xdotool key --window "$wid" alt+F4 || true
kill "$pid" 2>/dev/null || true
echo "smoke test passed"
