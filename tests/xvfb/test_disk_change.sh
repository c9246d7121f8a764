#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: a line added to the open file by another program (printf >>) is read
# in when the document has no unsaved changes; with changes, the editor asks, keeps them when
# told so, and asks again before Save writes over the other program's line.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

file=$tmp/data.csv
printf 'a,b\n1,2\n' >"$file"
start_editor "$bin" "$file"
sleep 0.5
printf '3,4\n' >>"$file"
sleep 2.5  # the writes settle, the file is read again
# The last cell is now the added line's: typed over and saved.
key ctrl+End
xdotool type --delay 40 "X"
key Return
key ctrl+s
expect_file_bytes "$file" 'a,b\n1,2\n3,X\n'
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

printf 'a,b\n1,2\n' >"$file"
start_editor "$bin" "$file"
key Down
xdotool type --delay 40 "mine"
key Return
printf '3,4\n' >>"$file"
ask=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
[ -n "$ask" ] || { echo "no question about the changed file"; show_windows; exit 1; }
focus_window "$ask"
key alt+k  # "Keep my version"
wait_until 10 no_visible_window '^Quillgrid$' || { echo "question stayed"; exit 1; }
focus_window "$wid"
[ "$(cat "$file")" = "$(printf 'a,b\n1,2\n3,4')" ] || { echo "the file changed"; exit 1; }
key ctrl+s
ask=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
[ -n "$ask" ] || { echo "Save did not ask"; show_windows; exit 1; }
focus_window "$ask"
key alt+y
expect_file_bytes "$file" 'a,b\nmine,2\n'
