#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert: --encoding, --output-encoding, --output-separator, tab-separated output
# names and standard input.
# shellcheck source=convert-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"

# --- files in an encoding named on the command line read as text and write back unchanged -------
# name|bytes (printf)|the second line in UTF-8
cases=(
  'ISO-8859-2|name;word\r\nZa\xbf\xf3\xb3\xe6;"a;b"\r\n|Zażółć;"a;b"'
  'windows-1251|a,b\n\xcf\xf0\xe8\xe2\xe5\xf2,1\n|Привет,1'
  'KOI8-R|a,b\n\xf0\xd2\xc9\xd7\xc5\xd4,1\n|Привет,1'
  'Shift_JIS|a,b\r\n\x93\xfa\x96\x7b,\x83\x65\x83\x58\x83\x67\r\n|日本,テスト'
  'GB18030|a,b\n\xba\xba\xd7\xd6,x\n|汉字,x'
  'ISO-8859-15|a,b\n\xa4,x\n|€,x'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name bytes line <<<"$case"
  printf "$bytes" >in.csv
  convert --encoding "$name" in.csv back.csv
  [ "$status" -eq 0 ] && cmp -s in.csv back.csv || fail "$name: not written back: $(cat err.txt) $(hex back.csv)"
  convert --encoding "$name" --output-encoding UTF-8 in.csv utf8.csv
  [ "$status" -eq 0 ] && [ "$(sed -n 2p utf8.csv | tr -d '\r')" = "$line" ] ||
    fail "$name to UTF-8: $(cat err.txt) $(sed -n 2p utf8.csv)"
  # And back from UTF-8 into it, byte for byte.
  convert --output-encoding "$name" utf8.csv again.csv
  [ "$status" -eq 0 ] && cmp -s in.csv again.csv || fail "UTF-8 to $name: $(cat err.txt) $(hex again.csv)"
done

# The Unicode names: UTF-16 is written with its byte-order mark, UTF-8-BOM with its mark.
printf 'a,b\r\nZo\xc3\xab,x\r\n' >u.csv
convert --output-encoding UTF-16LE u.csv u16.csv
[ "$(hex u16.csv)" = "fffe61002c0062000d000a005a006f00eb002c0078000d000a00" ] || fail "UTF-16LE: $(hex u16.csv)"
convert --output-encoding utf-16be --format csv u.csv -
[ "$(hex out.bin)" = "feff0061002c0062000d000a005a006f00eb002c0078000d000a" ] || fail "UTF-16BE: $(hex out.bin)"
convert --output-encoding UTF-8-BOM u.csv bom.csv
[ "$(hex bom.csv)" = "efbbbf$(hex u.csv)" ] || fail "UTF-8-BOM: $(hex bom.csv)"
convert --encoding UTF-16LE u16.csv back16.csv
cmp -s u16.csv back16.csv || fail "UTF-16LE read and written back: $(hex back16.csv)"

# --- standard input, tab-separated names, the output separator --------------------------------
printf 'a;b\r\n1,5;"x;y"\r\n' | env -u DISPLAY "$bin" - tabbed.tsv 2>err.txt
[ "$(hex tabbed.tsv)" = "$(printf 'a\tb\r\n1,5\tx;y\r\n' | od -An -tx1 -v | tr -d ' \n')" ] ||
  fail "stdin to .tsv: $(cat err.txt) $(hex tabbed.tsv)"
printf 'a;b\n1;2\n' | env -u DISPLAY "$bin" --format csv - - >piped.csv 2>err.txt
[ "$(cat piped.csv)" = $'a;b\n1;2' ] || fail "stdin to stdout: $(cat err.txt) $(cat piped.csv)"
printf 'a\tb\n' >in.txt
convert in.txt x.tab
[ "$status" -eq 0 ] && [ "$(cat x.tab)" = $'a\tb' ] || fail ".tab output: $(cat err.txt)"
for sep in , ';' '|' ':' tab; do
  printf 'a;b c\r\n1;"x,y"\r\n' >s.csv
  convert --output-separator "$sep" s.csv out.csv
  want=$'a;b c\r\n1;"x,y"\r\n'  # the same separator: each line as its own bytes
  case $sep in
    ,) want=$'a,b c\r\n1,"x,y"\r\n' ;;
    '|') want=$'a|b c\r\n1|"x,y"\r\n' ;;
    :) want=$'a:b c\r\n1:"x,y"\r\n' ;;
    tab) want=$'a\tb c\r\n1\tx,y\r\n' ;;
  esac
  [ "$status" -eq 0 ] && [ "$(cat out.csv)" = "${want%$'\n'}" ] || fail "--output-separator $sep: $(cat err.txt) $(cat -A out.csv)"
done
# A binary-looking INPUT stays refused from standard input too.
printf 'PK\x03\x04\0\0\0\0' | env -u DISPLAY "$bin" --format csv - - >/dev/null 2>err.txt &&
  fail "binary stdin accepted"
grep -q 'does not look like a text file' err.txt || fail "binary stdin: $(cat err.txt)"

# --- errors: status 1, one line, nothing written -----------------------------------------------
printf 'name\r\nZa\xbf\r\n' >l2.csv
printf 'a,b\nok\n\x81\x82,c\n\x85\x7f\xff,d\n' >sj.csv
errors=(
  "--encoding bogus l2.csv y.csv|unknown encoding \"bogus\": use a name such as UTF-8, Windows-1250 or ISO-8859-2"
  "--output-encoding utf-9 l2.csv y.csv|unknown encoding \"utf-9\": use a name such as UTF-8, Windows-1250 or ISO-8859-2"
  "--encoding ISO-8859-2 --output-encoding ISO-8859-1 l2.csv y.csv|Cannot write ISO-8859-1: the cell in row 2, column 1 holds \"ż\", which ISO-8859-1 cannot hold"
  "--encoding Shift_JIS sj.csv y.csv|\"sj.csv\" is not Shift_JIS text: line 4 holds bytes that are no character in Shift_JIS"
  "--encoding UTF-8 l2.csv y.csv|\"l2.csv\" is not UTF-8 text: line 2 holds bytes that are no character in UTF-8"
  "--output-separator x l2.csv y.csv|unknown output separator \"x\": use \",\", \";\", tab, \"|\" or another single punctuation character"
  "--output-separator \" l2.csv y.csv|unknown output separator \"\"\": use \",\", \";\", tab, \"|\" or another single punctuation character"
  "--output-separator ; l2.csv y.xml|--output-separator applies to csv output only"
  "--output-separator ; l2.csv y.tsv|--output-separator applies to csv output only"
  "--output-encoding UTF-8 l2.csv y.html|--output-encoding applies to csv and tsv output only"
)
for case in "${errors[@]}"; do
  read -ra args <<<"${case%%|*}"
  message=${case#*|}
  rm -f y.csv y.xml y.tsv y.html
  convert "${args[@]}"
  [ "$status" -eq 1 ] || fail "${args[*]}: status $status"
  [ "$(cat err.txt)" = "quillgrid-convert: $message" ] || fail "${args[*]}: stderr: $(cat err.txt)"
  ls y.* >/dev/null 2>&1 && fail "${args[*]}: a file was written"
done

# --help names every option.
convert --help
for option in --encoding --output-encoding --output-separator "INPUT - reads standard input"; do
  grep -qF -- "$option" out.bin || fail "--help lacks $option"
done

[ "$failures" -eq 0 ] && echo "encoding and separator tests passed"
exit $((failures > 0))
