#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor prints a grid wider than the paper through the print dialog's file output:
# the columns that do not fit go on a further page, every page is headed by the document's name
# and "n / m", and every cell is on paper once.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "$*"; exit 1; }
# Six columns of 30 characters are 160 grid units each: four fit the width of A4 or Letter
# paper, whatever its margins, so the grid takes two pages.
dots=.........................
for r in 0 1 2; do
  printf 'r%dc0 %s,r%dc1 %s,r%dc2 %s,r%dc3 %s,r%dc4 %s,r%dc5 %s\r\n' \
    $r $dots $r $dots $r $dots $r $dots $r $dots $r $dots
done >"$tmp/wide.csv"
# Without printers the dialog prints to a PDF file in the current folder.
cd "$tmp"
HOME=$tmp start_editor "$bin" "$tmp/wide.csv"
print_to_pdf
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "$pages pages, not 2"
# In reading order the heading is one line: the name, then the number.
text=$(pdftotext -raw "$pdf" -)
for n in 1 2; do
  page=$(awk -v n=$n 'BEGIN { RS = "\f" } NR == n' <<<"$text")
  heading=$(grep -m1 . <<<"$page")
  [ "$heading" = "wide.csv $n / 2" ] || fail "page $n heading: '$heading'"
done
for r in 0 1 2; do
  for c in 0 1 2 3 4 5; do
    count=$(grep -o "r${r}c${c} " <<<"$text" | wc -l)
    [ "$count" = 1 ] || fail "cell r${r}c${c} printed $count times"
  done
done
kill -0 "$pid" || fail "the editor ended"
echo "wide print test passed"
