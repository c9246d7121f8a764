#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X reshapes a file with keys and menus. First the row commands: fill
# down (Ctrl+D) and Remove duplicate rows, saved: every row they did not touch keeps its own
# bytes (needless quotes, a lone LF). Then the column commands: move a column (Ctrl+Alt+Right)
# and Split column, saved: the table has its new shape, each row its own line break.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT

# Opens a dialog of the editor by menu keys, waits for it, types into it and accepts it.
dialog_by_menu() {
  local title=$1 text=$2
  shift 2
  xdotool key --delay 80 "$@"
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  [ -n "$box" ] || { echo "no dialog $title"; show_windows; exit 1; }
  focus_window "$box"
  [ -z "$text" ] || xdotool type --delay 40 "$text"
  key Return
  wait_until 10 no_visible_window "^$title\$" || { echo "dialog $title stayed"; exit 1; }
  focus_window "$wid"
}

printf '"name",city,zip\r\n"M\303\274ller, Anna","Bonn",53111\r\n"Weber, Carl","K\303\266ln",\r\n"M\303\274ller, Anna","Bonn",53111\r\n"Roth, Eva","Bad ""Ems""",56130\n' >"$tmp/people.csv"
start_editor "$bin" "$tmp/people.csv"

# The zip of Weber filled down from the row above it.
key Right Right Down shift+Down ctrl+d
# The second Müller row goes (Edit, Reshape rows and columns, Remove duplicate rows, all columns).
dialog_by_menu 'Remove duplicate rows\.\.\.' '' alt+e l c
key ctrl+s
expect_file_bytes "$tmp/people.csv" \
  '"name",city,zip\r\n"M\303\274ller, Anna","Bonn",53111\r\n"Weber, Carl",K\303\266ln,53111\r\n"Roth, Eva","Bad ""Ems""",56130\n'

# Back to the first cell; the names go right of the cities, then split at ", ".
key Up Up Up Up Left Left Left
key ctrl+alt+Right
dialog_by_menu 'Split column\.\.\.' ', ' alt+e l s
key ctrl+s
expect_file_bytes "$tmp/people.csv" \
  'city,name,,zip\r\nBonn,M\303\274ller,Anna,53111\r\nK\303\266ln,Weber,Carl,53111\r\n"Bad ""Ems""",Roth,Eva,56130\n'
kill "$pid" 2>/dev/null || true
pid=
echo "reshape keys test passed"
