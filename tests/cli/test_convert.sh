#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert: the formats, standard output, the exit codes and the error messages.
# shellcheck source=convert-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"

# A semicolon file in Windows-1252: "Café" is one byte per letter, a quoted field holds ";".
printf 'name;note\r\nCaf\xe9;"a;b & <c>"\r\n' >in.csv

# --- every format, to a file and to standard output --------------------------------------------
# BOF, the LABEL records column by column, EOF.
label() { # col row text
  local n=${#3}
  printf '0402%02x00%02x00%02x000000%02x00' $((n + 8)) "$2" "$1" "$n"
  printf '%s' "$3" | od -An -tx1 -v | tr -d ' \n'
}
# "Café" is the one text above 127: its record is written out by hand.
xls_expected="090808000000100000000000$(label 0 0 name)04020c000100000000000400436166e9"
xls_expected+="$(label 1 0 note)$(label 1 1 'a;b & <c>')0a000000"

# The formats are the ones --help names, each with a line of its own under --format and its
# extension in the text; every one goes through the checks of the loop below.
convert --help
formats=$(sed -n 's/.*\[--format \([a-z|]*\)\].*/\1/p' out.bin | tr '|' ' ')
[ "$formats" = "xls html xml csv tsv json md xlsx" ] || fail "--help names the formats \"$formats\""
grep -qF "OUTPUT's extension (.xls, .html, .xml, .csv, .tsv, .tab, .json, .md or .xlsx)" out.bin || fail "--help: extensions"
for format in $formats; do
  grep -qE "^ {20,}$format +[A-Z]" out.bin || fail "--help has no line for $format"
done
for format in $formats; do
  convert in.csv "out.$format"
  [ "$status" -eq 0 ] || fail "$format: status $status"
  [ -s err.txt ] && fail "$format: stderr: $(cat err.txt)"
  [ -s out.bin ] && fail "$format: stdout not empty"
  convert --format "$format" in.csv -
  [ "$status" -eq 0 ] || fail "$format to stdout: status $status"
  case $format in
    xml) # the creator line carries today's date
      cmp -s <(sed 2d out.bin) <(sed 2d "out.$format") || fail "xml: stdout differs from file" ;;
    xlsx) # the workbook's properties carry the time it was made
      cmp -s <(/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.read("xl/worksheets/sheet1.xml"))' out.bin) \
        <(/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.read("xl/worksheets/sheet1.xml"))' out.xlsx) ||
        fail "xlsx: stdout differs from file" ;;
    *) cmp -s out.bin "out.$format" || fail "$format: stdout differs from file" ;;
  esac
done
[ "$(hex out.xls)" = "$xls_expected" ] || fail "xls bytes: $(hex out.xls)"
[ "$(hex out.csv)" = "$(hex in.csv)" ] || fail "csv bytes: $(hex out.csv)"
[ "$(hex out.tsv)" = "$(printf 'name\tnote\r\nCaf\xe9\ta;b & <c>\r\n' | od -An -tx1 -v | tr -d ' \n')" ] ||
  fail "tsv bytes: $(hex out.tsv)"
expected_xml=$'<?xml version="1.0" standalone="yes"?>\r
<Grid cols="2" rows="2">\r
 <Cell col="1" row="1">name</Cell>\r
 <Cell col="1" row="2">Caf\xc3\xa9</Cell>\r
 <Cell col="2" row="1">note</Cell>\r
 <Cell col="2" row="2">a;b &amp; &lt;c&gt;</Cell>\r
</Grid>\r'
[ "$(sed 2d out.xml)" = "$expected_xml" ] || fail "xml: $(cat out.xml)"
head -n 2 out.xml | tail -n 1 | grep -q $'^<!-- Creator: Quillgrid v2.3 [^-]*[0-9][^-]* -->\r$' ||
  fail "xml creator line: $(head -n 2 out.xml | tail -n 1)"
grep -q $'<title>Quillgrid v2.3 export: in.csv</title>\r$' out.html || fail "html title"
grep -q $'   <td style="height: 15px; width: 150px;">a;b &amp; &lt;c&gt;</td>\r$' out.html ||
  fail "html cell"
xmllint --noout --nonet out.xml out.html || fail "xmllint"

# --- the separator option ------------------------------------------------------------------------
convert --separator , in.csv - --format xml
grep -q '<Grid cols="1" rows="2">' out.bin || fail "--separator , : $(head -c 300 out.bin)"
convert --separator=auto --format=xml in.csv -
grep -q '<Grid cols="2" rows="2">' out.bin || fail "--separator=auto"
# Any single punctuation character, and a CSV written back keeps it.
printf 'a:b,c:d\r\n1:2,3:"4:5"\r\n' >colon.csv
convert --separator : --format=xml colon.csv -
grep -q '<Grid cols="3" rows="2">' out.bin || fail "--separator : $(head -c 300 out.bin)"
convert --separator : colon.csv colon-out.csv
cmp -s colon.csv colon-out.csv || fail "--separator : to csv: $(od -c colon-out.csv | head)"
rm colon.csv colon-out.csv

# An empty input is a grid of one empty cell.
: >empty.csv
convert empty.csv empty.xls
[ "$status" -eq 0 ] && [ "$(hex empty.xls)" = "0908080000001000000000000402080000000000000000000a000000" ] ||
  fail "empty input: $(hex empty.xls)"

# --- help ----------------------------------------------------------------------------------------
convert --help
[ "$status" -eq 0 ] && head -n 1 out.bin | grep -q '^Usage: quillgrid-convert ' || fail "--help"

# --- errors: status 1, one line on stderr, nothing written -----------------------------------------
echo keep >existing.xls
mkdir adir.xml
errors=(
  "missing.csv x.xls|Cannot open file \"missing.csv\". No such file or directory"
  "in.csv -|writing to standard output needs --format"
  "in.csv out.txt|cannot tell the format of \"out.txt\": name it .xls, .html, .xml, .csv, .tsv, .tab, .json, .md or .xlsx, or use --format"
  "--format pdf in.csv -|unknown format \"pdf\": use xls, html, xml, csv, tsv, json, md or xlsx"
  "--separator x in.csv y.xls|unknown separator \"x\": use auto, \",\", \";\", tab, \"|\" or another single punctuation character"
  "--separator|--separator needs a value (see --help)"
  "--bogus in.csv y.xls|unknown option \"--bogus\" (see --help)"
  "in.csv|expected INPUT and OUTPUT (see --help)"
  "in.csv nofolder/y.xml|Cannot create file \"nofolder/y.xml\". No such file or directory"
  "in.csv adir.xml|Cannot create file \"adir.xml\". Is a directory"
  "--numbers in.csv y.xls|--numbers applies to xlsx output only"
)
for case in "${errors[@]}"; do
  read -ra args <<<"${case%%|*}"
  message=${case#*|}
  rm -f y.xls x.xls
  convert "${args[@]}"
  [ "$status" -eq 1 ] || fail "${args[*]}: status $status"
  [ "$(cat err.txt)" = "quillgrid-convert: $message" ] || fail "${args[*]}: stderr: $(cat err.txt)"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "${args[*]}: not one line"
  [ -s out.bin ] && fail "${args[*]}: stdout: $(head -c 100 out.bin)"
  [ -e y.xls ] || [ -e x.xls ] && fail "${args[*]}: a file was written"
done

# A grid that does not fit the Excel format: refused before anything is written.
seq 65537 >tall.csv
convert tall.csv existing.xls
[ "$status" -eq 1 ] || fail "tall: status $status"
[ "$(cat err.txt)" = "quillgrid-convert: Cannot export to Excel format: the grid has 65537 rows, the format holds at most 65536" ] ||
  fail "tall: $(cat err.txt)"
[ "$(cat existing.xls)" = keep ] || fail "tall: existing file changed"
convert --format xls tall.csv -
[ "$status" -eq 1 ] && [ ! -s out.bin ] || fail "tall to stdout wrote $(wc -c <out.bin) bytes"
# Likewise a grid too tall for xlsx, with nothing left behind.
seq 1048577 >taller.csv
convert taller.csv taller.xlsx
[ "$status" -eq 1 ] && [ ! -e taller.xlsx ] || fail "taller: status $status"
[ "$(cat err.txt)" = "quillgrid-convert: Cannot export to xlsx format: the grid has 1048577 rows, the format holds at most 1048576" ] ||
  fail "taller: $(cat err.txt)"
rm taller.csv
ls -A | grep -v -x -e in.csv -e empty.csv -e tall.csv -e existing.xls -e empty.xls -e adir.xml -e 'out\..*' \
  -e err.txt && fail "stray files left"

[ "$failures" -eq 0 ] && echo "converter tests passed"
exit $((failures > 0))
