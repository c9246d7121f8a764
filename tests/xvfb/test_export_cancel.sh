#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor exporting a large file: while the export runs the window answers (AT-SPI sees
# the status bar's Cancel button), Escape cancels it, and the old target file is byte-identical
# with no temporary file left beside it.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"

# Two million wide rows: writing the HTML page takes several seconds, far longer than the steps
# below (the last moments of an export, when the file is flushed to the disk, are not cancelled).
awk 'BEGIN { print "id,name,city,note,amount,a,b,c,d,e,f,g";
  for (i = 0; i < 2000000; i++)
    printf "%07d,name %d,city %d,\"a note, with a comma\",%d.%02d,alpha %d,beta %d,gamma %d,delta %d,epsilon %d,zeta %d,eta %d\n",
      i, i % 977, i % 31, i, i % 100, i, i, i, i, i, i, i }' >"$tmp/big.csv"
printf 'old target\r\n' >"$tmp/out.html"
cp "$tmp/out.html" "$tmp/expected.html"
start_editor "$bin" "$tmp/big.csv"
# While the file is read Export is off: Ctrl+E until it answers.
exported=
for _ in $(seq 30); do
  focus_window "$wid"
  key ctrl+e
  if atspi buttons 'Export\.\.\.' 3 >/dev/null; then exported=1; break; fi
done
[ -n "$exported" ] || fail "no export dialog"
xdotool type --delay 20 "$tmp/out.html"
# From the name field Tab reaches the list of entries: the second is HTML.
xdotool key Tab Down
key Return
atspi press Yes 20 >/dev/null || fail "no overwrite question"

# The export runs: the window still answers, and its status bar offers Cancel.
names=$(atspi showing '^(.* )?Quillgrid$' 20) || fail "the window did not answer"
for _ in $(seq 100); do
  grep -qx 'Cancel' <<<"$names" && break
  sleep 0.1
  names=$(atspi showing '^(.* )?Quillgrid$' 5) || fail "the window stopped answering"
done
grep -qx 'Cancel' <<<"$names" || fail "no Cancel button while exporting: $names"
# Without a window manager the keyboard does not come back by itself after the question.
focus_window "$wid"
xdotool key Escape
# The panel goes when the job has ended.
for _ in $(seq 100); do
  names=$(atspi showing '^(.* )?Quillgrid$' 5) || fail "the window stopped answering"
  grep -qx 'Cancel' <<<"$names" || break
  sleep 0.1
done
grep -qx 'Cancel' <<<"$names" && fail "the export did not end after Escape"
cmp "$tmp/out.html" "$tmp/expected.html" || fail "the old target changed"
[ "$(ls -A "$tmp" | sort | tr '\n' ' ')" = "big.csv config expected.html out.html " ] ||
  [ "$(ls -A "$tmp" | sort | tr '\n' ' ')" = "big.csv expected.html out.html " ] ||
  fail "files left: $(ls -A "$tmp")"
kill -0 "$pid" || fail "the editor ended"
echo "export cancel test passed"
