#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor started on a big file, as a file manager's double-click starts it: the window
# appears at once and shows the file's first rows while the status bar still counts the rest,
# as File, Open does.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"

# About 150 MB.
rows=1500000
awk -v n=$rows 'BEGIN { print "id,name,city,note,amount,a,b,c,d,e";
  for (i = 0; i < n; i++)
    printf "%07d,name %d,city %d,\"a note, with a comma\",%d.%02d,alpha %d,beta %d,gamma %d,delta %d,epsilon\n",
      i, i % 977, i % 31, i, i % 100, i, i, i, i }' >"$tmp/big.csv"
size=$(stat -c %s "$tmp/big.csv")
[ "$size" -gt 140000000 ] || fail "the file is only $size bytes"

# The looker waits on the bus before the editor starts, so that its own start-up is not counted.
atspi firstrows '.*Quillgrid' 2 1 60 >"$tmp/look.txt" 2>&1 &
looker=$!
sleep 1
started=$(date +%s%N)
QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$tmp/big.csv" &
pid=$!
timeout 60 xdotool search --sync --onlyvisible --name 'Quillgrid$' >/dev/null || fail "no window"
appeared=$(date +%s%N)
wait "$looker" || fail "the first rows were never seen: $(cat "$tmp/look.txt")"
out=$(cat "$tmp/look.txt")
after=$(head -n 1 <<<"$out")
seen_rows=$(sed -n 2p <<<"$out")
echo "window on screen $(( (appeared - started) / 1000000 )) ms after the start;" \
  "first rows seen by a look begun ${after} s after it appeared, with $seen_rows of" \
  "$((rows + 1)) rows read"
[ "$(sed -n 3p <<<"$out")" = "name 1" ] || fail "first screen not readable: $out"
# Seen while the file is still being read: not every row is there yet.
[ "$seen_rows" -lt $((rows + 1)) ] || fail "the window showed only once the whole file was read: $out"
awk -v s="$after" 'BEGIN { exit !(s <= 0.5) }' || fail "first rows only ${after} s after the window appeared"

# The reading ends with every row.
done=
for _ in $(seq 600); do
  out=$(atspi grid '.*Quillgrid' $rows 0 20) || fail "the window stopped answering"
  if ! grep -q '^Opening big\.csv' <<<"$out" && [ "$(head -n 1 <<<"$out")" = $((rows + 1)) ]; then
    done=1
    break
  fi
  sleep 0.2
done
[ -n "$done" ] || fail "the reading did not end with every row: $out"
[ "$(sed -n 2p <<<"$out")" = "$(printf '%07d' $((rows - 1)))" ] || fail "last row: $out"
kill -0 "$pid" || fail "the editor ended"
echo "command-line big file test passed"
