#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor opening a large file: a screen reader reads a cell of the first screen while
# the status bar still shows the file being read; when the reading ends, every row is there.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"

rows=3000000
awk -v n=$rows 'BEGIN { print "id,name,city,note,amount,a,b,c,d,e,f,g";
  for (i = 0; i < n; i++)
    printf "%07d,name %d,city %d,\"a note, with a comma\",%d.%02d,alpha %d,beta %d,gamma %d,delta %d,epsilon %d,zeta %d,eta %d\n",
      i, i % 977, i % 31, i, i % 100, i, i, i, i, i, i, i }' >"$tmp/big.csv"
printf 'small,file\r\n' >"$tmp/small.csv"
start_editor "$bin" "$tmp/small.csv"
# AT-SPI comes up first (its first look takes a while), then the big file is opened.
out=$(atspi grid '^(.* )?Quillgrid$' 0 1 20) || fail "the window did not answer"
[ "$(sed -n 2p <<<"$out")" = "file" ] || fail "small file not read: $out"
key ctrl+o
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'Open' | head -n 1)
[ -n "$dialog" ] || fail "no open dialog"
focus_window "$dialog"
xdotool type --delay 20 "$tmp/big.csv"
key Return

# Row 2 of the grid is the file's third line. The job's text shows once the reading has taken
# a moment; the cell is read in the same look.
seen=
for _ in $(seq 100); do
  out=$(atspi grid '^(.* )?Quillgrid$' 2 1 20) || fail "the window did not answer"
  if grep -q '^Opening big\.csv\.\.\.' <<<"$out"; then seen=1; break; fi
  [ "$(head -n 1 <<<"$out")" = $((rows + 1)) ] && fail "the file was read before a look: $out"
  sleep 0.1
done
[ -n "$seen" ] || fail "no reading in the status bar: $out"
[ "$(sed -n 2p <<<"$out")" = "name 1" ] || fail "first screen not readable: $out"
[ "$(head -n 1 <<<"$out")" -lt $((rows + 1)) ] || fail "all rows while still reading: $out"

# The reading ends: the job's text goes and every row (with the heading line) is in the grid.
# The count is read before the labels, so a look may catch the count just before the end.
done=
for _ in $(seq 600); do
  out=$(atspi grid '^(.* )?Quillgrid$' $rows 0 20) || fail "the window stopped answering"
  if ! grep -q '^Opening big\.csv' <<<"$out" && [ "$(head -n 1 <<<"$out")" = $((rows + 1)) ]; then
    done=1
    break
  fi
  sleep 0.1
done
[ -n "$done" ] || fail "the reading did not end with every row: $out"
[ "$(sed -n 2p <<<"$out")" = "$(printf '%07d' $((rows - 1)))" ] || fail "last row: $out"
kill -0 "$pid" || fail "the editor ended"
echo "progressive open test passed"
