#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+P on the real editor under X: the printer set-up dialog, printing to a PDF file.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "$*"; exit 1; }
for i in $(seq 300); do printf 'row%d,city%d\r\n' "$i" "$i"; done >"$tmp/people.csv"
# Without printers the dialog prints to a PDF file in the current folder.
cd "$tmp"
HOME=$tmp start_editor "$bin" "$tmp/people.csv"

# Cancel prints nothing.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+p
timeout 20 xdotool search --sync --onlyvisible --name '^Print' >/dev/null || fail "no print dialog"
sleep 0.5
xdotool key Escape
sleep 1
[ -z "$(find "$tmp" -name '*.pdf')" ] || fail "cancel printed: $(find "$tmp" -name '*.pdf')"

xdotool windowfocus --sync "$wid"
print_to_pdf
info=$(pdfinfo "$pdf")
grep -qE '^Title: +people\.csv$' <<<"$info" || fail "document name: $(grep Title <<<"$info")"
pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
[ "$pages" -gt 2 ] || fail "only $pages pages"

# Every page starts with the heading row; the other rows follow in order, each once.
text=$(pdftotext -layout "$pdf" -)
awk -v pages="$pages" '
  BEGIN { RS = "\f"; next_row = 2 }
  NR > pages { exit }
  {
    n = split($0, lines, "\n"); first = 1
    for (i = 1; i <= n; i++) {
      if (!match(lines[i], /row[0-9]+ +city[0-9]+/)) continue
      split(substr(lines[i], RSTART, RLENGTH), f, / +/)
      r = substr(f[1], 4); c = substr(f[2], 5)
      if (r != c) { print "cells out of order on page " NR ": " lines[i]; bad = 1; exit }
      if (first) {
        if (r != 1) { print "page " NR " starts with row " r; bad = 1; exit }
        first = 0; continue
      }
      if (r != next_row) { print "page " NR ": row " r " where " next_row " was due"; bad = 1; exit }
      next_row++
    }
    if (first) { print "page " NR " is empty"; bad = 1; exit }
  }
  END { if (!bad && next_row != 301) { print "printed up to row " next_row - 1; bad = 1 }
        exit bad }' <<<"$text" || fail "printed text is wrong"
kill -0 "$pid" || fail "the editor ended"
echo "print test passed"
