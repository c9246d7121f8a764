#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Replace all (Ctrl+H) of a part of cells, then Ctrl+S: the changed cells
# hold the new text and every other cell, in the changed rows too, keeps its bytes.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"
printf 'fruit,note\r\npear,"a ""ripe"" one"\r\napple pie,caf\xc3\xa9\r\n"crab apple, red",4\r\nfig,5\r\n' \
  >"$tmp/fruit.csv"
start_editor "$bin" "$tmp/fruit.csv"

key ctrl+h
atspi buttons '^Replace$' 10 >/dev/null || fail "no replace dialog"
xdotool type --delay 40 'apple'
key Tab
xdotool type --delay 40 'quince'
# The next field is the mode: one down from "Whole cell" is "Contains".
key Tab Down
atspi press 'Replace all' 10 >/dev/null || fail "no Replace all button"
# The count of replaced cells comes in a message.
atspi press OK 10 >/dev/null || fail "no message after Replace all"
atspi press Close 10 >/dev/null || fail "no Close button"
wait_until 10 no_visible_window '^Replace$' || { echo "replace dialog stayed"; show_windows; exit 1; }
focus_window "$wid"
key ctrl+s
expect_file_bytes "$tmp/fruit.csv" \
  'fruit,note\r\npear,"a ""ripe"" one"\r\nquince pie,caf\xc3\xa9\r\n"crab quince, red",4\r\nfig,5\r\n'
echo "replace all save test passed"
