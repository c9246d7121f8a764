#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor opens an xlsx workbook of two sheets: the user picks the second in the list,
# the window is titled after the workbook, and Save writes the sheet's cells as a CSV file
# beside it (the workbook stays as it was).
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; show_windows; exit 1; }

python3 - "$tmp/book.xlsx" <<'PY'
import sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
def sheet(rows):
    return '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (main, rows)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Notes" sheetId="1" r:id="r1"/><sheet name="Prices" sheetId="2" r:id="r2"/></sheets></workbook>' % (main, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="r2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/></Relationships>' % (pkg, rel, rel))
    z.writestr("xl/worksheets/sheet1.xml", sheet('<row r="1"><c t="inlineStr"><is><t>not this one</t></is></c></row>'))
    z.writestr("xl/worksheets/sheet2.xml", sheet(
        '<row r="1"><c t="inlineStr"><is><t>item</t></is></c><c t="inlineStr"><is><t>price</t></is></c></row>'
        '<row r="2"><c t="inlineStr"><is><t>Caf\u00e9, large</t></is></c><c><v>2.5</v></c></row>'
        '<row r="3"><c t="inlineStr"><is><t>tea</t></is></c><c><v>1.1000000000000001</v></c></row>'))
PY
cp "$tmp/book.xlsx" "$tmp/book.before"
printf 'a,b\r\n' >"$tmp/start.csv"
start_editor "$bin" "$tmp/start.csv"

# File, Open: the file's full name typed into Qt's file dialog.
key ctrl+o
sleep 1
xdotool type --delay 30 "$tmp/book.xlsx"
key Return
# The choice of sheet comes up: the second one, and OK.
other_window_has_focus() {
  local f
  f=$(xdotool getwindowfocus 2>/dev/null) && [ "$f" != "$wid" ] &&
    [ "$(xdotool getwindowname "$f" 2>/dev/null)" = "Quillgrid" ]
}
wait_until 20 other_window_has_focus || fail "no choice of sheet"
key Down Return
title_is_book() {
  [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "book.xlsx – Quillgrid" ]
}
wait_until 20 title_is_book || fail "title: $(xdotool getwindowname "$wid")"
focus_window "$wid"

# Save: the file dialog starts on book.csv beside the workbook.
key ctrl+s
sleep 1
key Return
expect_file_bytes "$tmp/book.csv" 'item,price\r\n"Caf\303\251, large",2.5\r\ntea,1.1\r\n'
cmp -s "$tmp/book.xlsx" "$tmp/book.before" || fail "the workbook changed"
wait_until 10 bash -c "[ \"\$(xdotool getwindowname $wid)\" = 'book.csv – Quillgrid' ]" ||
  fail "title after saving: $(xdotool getwindowname "$wid")"
xdotool key --window "$wid" alt+F4 || true
kill "$pid" 2>/dev/null || true
echo "spreadsheet sheet test passed"
