#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# LibreOffice opens the converter's .xls with every cell in place, on a grid of 50,000 rows.
# Exit 77 (skipped) when LibreOffice Calc is not installed.
set -euo pipefail
bin=$(realpath "$1")
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
  echo "LibreOffice (package libreoffice-calc-nogui) is not installed: skipped"
  exit 77
fi
py=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# The rows: plain text, a letter above 127, the euro sign, a quoted comma, a doubled quote,
# leading zeros and an empty cell.
$py - <<'PY'
import csv
rows = [["id", "name", "note", "code", "empty"]]
for i in range(1, 50000):
    rows.append([str(i), "Café %d" % i, "a, b € %d" % (i % 7), "%05d" % (i % 1000), ""])
rows.append(["last", 'say "hi"', "x;y", "-", ""])
with open("in.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\r\n").writerows(rows)
PY

"$bin" --separator , in.csv grid.xls
HOME=$tmp timeout 300 "$soffice" -env:UserInstallation="file://$tmp/profile" --headless \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir out grid.xls >soffice.log 2>&1 ||
  { cat soffice.log; exit 1; }
[ -s out/grid.csv ] || { echo "LibreOffice wrote no CSV"; cat soffice.log; exit 1; }

$py - <<'PY'
import csv, sys
want = list(csv.reader(open("in.csv", newline="", encoding="utf-8")))
got = list(csv.reader(open("out/grid.csv", newline="", encoding="utf-8")))
# A trailing empty column is not part of the used range in every version.
norm = lambda rows: [[c for c in r] + [""] * (5 - len(r)) for r in rows]
want, got = norm(want), norm(got)
if len(want) != len(got):
    sys.exit("rows: want %d, got %d" % (len(want), len(got)))
for n, (w, g) in enumerate(zip(want, got)):
    if w != g:
        sys.exit("row %d: want %r, got %r" % (n + 1, w, g))
print("LibreOffice read %d rows as written" % len(got))
PY
