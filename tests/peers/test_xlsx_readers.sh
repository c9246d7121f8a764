#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The converter's .xlsx read by LibreOffice (converted back to CSV) and by Python's openpyxl:
# every cell equal, leading zeros, long ids and dates kept as text; the heading row bold and
# frozen; column widths; --numbers writes plain numbers as numbers and nothing else.
# Exit 77 (skipped) when neither reader is installed.
set -euo pipefail
bin=$(realpath "$1")
soffice=$(command -v soffice || command -v libreoffice || true)
py=/usr/bin/python3
openpyxl=yes
$py -c 'import openpyxl' 2>/dev/null || openpyxl=
if [ -z "$soffice" ] && [ -z "$openpyxl" ]; then
  echo "neither LibreOffice (libreoffice-calc-nogui) nor python3-openpyxl is installed: skipped"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# Text a spreadsheet would otherwise turn into numbers or dates, non-ASCII, a quoted comma, a
# doubled quote, a line break inside a cell, an empty cell, markup characters.
$py - <<'PY'
import csv
rows = [["id", "name", "amount", "when", "note", "empty"]]
for i in range(1, 20000):
    rows.append(["%07d" % i, "Zoë ☃ %d" % i, "%d.%02d" % (i, i % 100), "2026-12-%02d" % (i % 28 + 1),
                 'a, "b" <c> & d\nline %d' % (i % 5), ""])
rows.append(["12345678901234567890", "=1+1", "1.50", "1e5", "-0", ""])
with open("in.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\r\n").writerows(rows)
PY

"$bin" --heading in.csv text.xlsx
"$bin" --heading --numbers in.csv numbers.xlsx

if [ -n "$soffice" ]; then
  HOME=$tmp timeout 300 "$soffice" -env:UserInstallation="file://$tmp/profile" --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir out text.xlsx >soffice.log 2>&1 ||
    { cat soffice.log; exit 1; }
  [ -s out/text.csv ] || { echo "LibreOffice wrote no CSV"; cat soffice.log; exit 1; }
  $py - <<'PY'
import csv, sys
want = list(csv.reader(open("in.csv", newline="", encoding="utf-8")))
got = list(csv.reader(open("out/text.csv", newline="", encoding="utf-8")))
# A trailing empty column is not part of the used range.
norm = lambda rows: [r + [""] * (6 - len(r)) for r in rows]
want, got = norm(want), norm(got)
if len(want) != len(got):
    sys.exit("LibreOffice rows: want %d, got %d" % (len(want), len(got)))
for n, (w, g) in enumerate(zip(want, got)):
    if w != g:
        sys.exit("LibreOffice row %d: want %r, got %r" % (n + 1, w, g))
print("LibreOffice read %d rows as written" % len(got))
PY
fi

if [ -n "$openpyxl" ]; then
  $py - <<'PY'
import csv, sys
import openpyxl
want = list(csv.reader(open("in.csv", newline="", encoding="utf-8")))
def cells(path):
    ws = openpyxl.load_workbook(path, read_only=False).active
    return ws, [["" if v is None else v for v in r] for r in ws.iter_rows(values_only=True)]
ws, got = cells("text.xlsx")
got = [r + [""] * (6 - len(r)) for r in got]
if got != want:
    bad = next(n for n, (w, g) in enumerate(zip(want, got)) if w != g) if len(got) == len(want) else -1
    sys.exit("openpyxl text: row %d: want %r, got %r" % (bad + 1, want[bad], got[bad]))
if ws.freeze_panes != "A2" or not ws["A1"].font.b or ws["A2"].font.b:
    sys.exit("heading: frozen %r, bold %r/%r" % (ws.freeze_panes, ws["A1"].font.b, ws["A2"].font.b))
width = ws.column_dimensions["B"].width
if not 10 <= width <= 20:
    sys.exit("column width %r" % width)
ws, got = cells("numbers.xlsx")
# Plain numbers are numbers; ids with leading zeros, dates, 1.50, 1e5, -0 and 20 digits stay text.
for r in (1, 2, 19999):
    if got[r][2] != float(want[r][2]) or not isinstance(got[r][2], (int, float)):
        sys.exit("number %r read as %r" % (want[r][2], got[r][2]))
    if got[r][0] != want[r][0] or got[r][3] != want[r][3]:
        sys.exit("text became %r, %r" % (got[r][0], got[r][3]))
if got[-1][:5] != want[-1][:5]:
    sys.exit("last row: want %r, got %r" % (want[-1], got[-1]))
print("openpyxl read %d rows as written" % len(got))
PY
fi
