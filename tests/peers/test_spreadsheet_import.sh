#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Spreadsheets written by LibreOffice and Gnumeric (xlsx and ods, made here from a CSV file)
# convert back to that CSV file's cells, every one equal; --sheet picks a sheet of a workbook
# by number or name. Exit 77 (skipped) when neither program is installed.
set -euo pipefail
bin=$(realpath "$1")
soffice=$(command -v soffice || command -v libreoffice || true)
ssconvert=$(command -v ssconvert || true)
if [ -z "$soffice" ] && [ -z "$ssconvert" ]; then
  echo "neither LibreOffice nor Gnumeric (ssconvert) is installed: skipped"
  exit 77
fi
py=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# Texts (accents, euro sign, CJK, an emoji, quotes, separators, a line break, a tab), whole and
# decimal numbers as the shortest form writes them, dates, date-times, times, booleans and
# empty cells. "when" holds date-times with a space, "stamp" ISO date-times with a "T".
$py - <<'PY'
import csv
words = ["Café", "naïve €", "日本語", "emoji 😀", 'say "hi"', "a, b", "x;y", "line1\nline2",
         "tab\there"]
rows = [["id", "name", "amount", "date", "when", "stamp", "time", "flag", "note"]]
for i in range(1, 2001):
    amount = repr((i * 37 % 1000) + (i % 100) / 100 if i % 7 else -i - 0.5)
    amount = amount[:-2] if amount.endswith(".0") else amount
    day = (i % 12 + 1, i % 28 + 1)
    clock = (i % 24, i % 60, i * 7 % 60)
    rows.append([str(i), "%s %d" % (words[i % len(words)], i), amount, "2024-%02d-%02d" % day,
                 "2023-%02d-%02d %02d:%02d:%02d" % (day + clock),
                 "2022-%02d-%02dT%02d:%02d:%02d" % (day + clock), "%02d:%02d:%02d" % clock,
                 ["FALSE", "", "TRUE"][i % 3], "" if i % 5 else "note %d" % i])
rows.append(["last", "", "0.1", "", "", "", "", "", "end"])
with open("in.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\r\n").writerows(rows)
with open("second.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\r\n").writerows([["sheet", "two"], ["1.5", "zwei"]])
PY

# compare WANT GOT [COLUMN...]: every cell equal, except in the columns named.
compare() {
  $py - "$@" <<'PY'
import csv, sys
want_path, got_path, skip = sys.argv[1], sys.argv[2], set(sys.argv[3:])
want = list(csv.reader(open(want_path, newline="", encoding="utf-8")))
got = list(csv.reader(open(got_path, newline="", encoding="utf-8")))
if len(want) != len(got):
    sys.exit("%s: rows: want %d, got %d" % (got_path, len(want), len(got)))
cols = [i for i, name in enumerate(want[0]) if name not in skip]
for n, (w, g) in enumerate(zip(want, got)):
    if len(w) != len(g) or any(w[i] != g[i] for i in cols):
        sys.exit("%s, row %d: want %r, got %r" % (got_path, n + 1, w, g))
print("%s: %d rows equal" % (got_path, len(got)))
PY
}

if [ -n "$soffice" ]; then
  # UTF-8, English number and date recognition, as a user would import the file.
  for format in xlsx ods; do
    HOME=$tmp timeout 300 "$soffice" -env:UserInstallation="file://$tmp/profile" --headless \
      --infilter="CSV:44,34,76,1,,1033,false,true" --convert-to "$format" --outdir lo in.csv \
      >soffice.log 2>&1 || { cat soffice.log; exit 1; }
    [ -s "lo/in.$format" ] || { echo "LibreOffice wrote no $format"; cat soffice.log; exit 1; }
    "$bin" "lo/in.$format" "lo-$format.csv"
    compare in.csv "lo-$format.csv"
  done
else
  echo "LibreOffice is not installed: its files are not tried"
fi

if [ -n "$ssconvert" ]; then
  for format in xlsx ods; do
    "$ssconvert" in.csv "gn.$format" 2>/dev/null
    "$bin" "gn.$format" "gn-$format.csv"
    # Gnumeric gives the date-times with a space a format of the date alone, so that is all
    # its file shows of them (LibreOffice keeps their time).
    compare in.csv "gn-$format.csv" when
    # A workbook of two sheets, named after the files.
    "$ssconvert" --merge-to="two.$format" in.csv second.csv 2>/dev/null
    "$bin" --sheet 2 "two.$format" "two-$format.csv"
    compare second.csv "two-$format.csv"
    "$bin" --sheet=second.csv "two.$format" "named-$format.csv"
    compare second.csv "named-$format.csv"
    "$bin" "two.$format" "first-$format.csv"
    compare in.csv "first-$format.csv" when
    if "$bin" --sheet 3 "two.$format" none.csv 2>err.txt; then
      echo "--sheet 3 of two sheets did not fail"
      exit 1
    fi
    grep -qF 'it has no sheet "3" (its sheets: in.csv, second.csv)' err.txt ||
      { echo "unexpected message: $(cat err.txt)"; exit 1; }
    [ ! -e none.csv ] || { echo "an output was written for a missing sheet"; exit 1; }
  done
else
  echo "Gnumeric is not installed: its files are not tried"
fi
echo "spreadsheet import tests passed"
