#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert to JSON and Markdown: Python's json module reads every cell back as the csv
# module reads it from INPUT; the Markdown table has one line per row and its escapes.
# shellcheck source=convert-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"

# Quotes, backslashes, a line break, a tab, a control character, non-ASCII, empty cells, a
# repeated heading and leading zeros.
printf 'id,text,id,\r\n007,"say ""hi"" \\o/","a\r\nb",\r\n8,"t\tu\x01","Zo\xc3\xab ☃",x\r\n' >in.csv

for heading in "" --heading; do
  convert $heading in.csv out.json
  [ "$status" -eq 0 ] || fail "json $heading: $(cat err.txt)"
  python3 - "$heading" <<'PY' || fail "json $heading: cells differ"
import csv, json, sys
rows = list(csv.reader(open("in.csv", newline="", encoding="utf-8")))
data = json.load(open("out.json", encoding="utf-8"))
if sys.argv[1]:
    keys = ["id", "text", "id_2", ""]
    want = [dict(zip(keys, r)) for r in rows[1:]]
else:
    want = rows
if data != want:
    sys.exit("want %r\ngot  %r" % (want, data))
PY
done

convert --heading in.csv out.md
[ "$status" -eq 0 ] || fail "md: $(cat err.txt)"
expected=$'| id | text | id |  |
| --- | --- | --- | --- |
| 007 | say "hi" \\\\o/ | a<br>b |  |
| 8 | t\tu\x01 | Zo\xc3\xab \xe2\x98\x83 | x |'
[ "$(cat out.md)" = "$expected" ] || fail "md: $(cat -A out.md)"
convert --format md in.csv -
[ "$(head -n 3 out.bin | tail -n 1)" = "| id | text | id |  |" ] || fail "md without heading: $(cat out.bin)"

[ "$failures" -eq 0 ] && echo "json and markdown tests passed"
exit $((failures > 0))
