#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: three files named on the command line open as three tabs; two of them
# are edited, the program is killed with SIGKILL, and started again without a file: both
# documents come back with their edits, and the files stay as they were.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

for name in a b c; do
  printf 'name,city\n%s1,Paris\n%s2,Rome\n' "$name" "$name" >"$tmp/$name.csv"
  cp "$tmp/$name.csv" "$tmp/$name.original"
done

setxkbmap -layout us
QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$tmp/a.csv" "$tmp/b.csv" "$tmp/c.csv" &
pid=$!
# The last file read is the tab shown.
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^c\.csv .* Quillgrid$' | head -n 1)
[ -n "$wid" ] || { echo "the third file did not open"; show_windows; exit 1; }
focus_window "$wid"
title_is() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }
# Ctrl+Tab goes round the tabs: the first, then the second.
key ctrl+Tab
wait_until 5 title_is "a.csv – Quillgrid" || { echo "no first tab"; show_windows; exit 1; }
key Down
xdotool type --delay 40 "Ax"
key Return
wait_until 5 title_is "*a.csv – Quillgrid" || { echo "the first tab is not marked"; exit 1; }
key ctrl+Tab
wait_until 5 title_is "b.csv – Quillgrid" || { echo "no second tab"; show_windows; exit 1; }
key Down Down
xdotool type --delay 40 "Bx"
key Return
wait_until 5 title_is "*b.csv – Quillgrid" || { echo "the second tab is not marked"; exit 1; }

two_recovery_files() { [ "$(compgen -G "$tmp/config/recovery/*.qgr" | wc -l)" -eq 2 ]; }
wait_until 20 two_recovery_files || { echo "no two recovery files"; ls -l "$tmp/config/recovery" || true; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" &
pid=$!
for _ in 1 2; do
  offer=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
  [ -n "$offer" ] || { echo "no offer"; show_windows; exit 1; }
  focus_window "$offer"
  key alt+y
  sleep 0.5
done
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*[ab]\.csv .* Quillgrid$' | head -n 1)
[ -n "$wid" ] || { echo "the changes did not come back"; show_windows; exit 1; }
focus_window "$wid"
first=$(xdotool getwindowname "$wid")
key ctrl+Tab
second_differs() { t=$(xdotool getwindowname "$wid"); [ "$t" != "$first" ] && [[ "$t" == \** ]]; }
wait_until 5 second_differs || { echo "the other document did not come back modified"; show_windows; exit 1; }
for name in a b c; do
  cmp -s "$tmp/$name.csv" "$tmp/$name.original" || { echo "$name.csv changed"; exit 1; }
done
# Saving each writes its edit, and only its edit.
key ctrl+s
key ctrl+Tab
key ctrl+s
expect_file_bytes "$tmp/a.csv" 'name,city\nAx,Paris\na2,Rome\n'
expect_file_bytes "$tmp/b.csv" 'name,city\nb1,Paris\nBx,Rome\n'
