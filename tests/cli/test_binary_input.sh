#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert refuses an input that is not text (a document in a zip, a picture, a program)
# with one line and status 1, and writes nothing; --force converts it all the same. A spreadsheet
# is read as one, and a damaged one is refused with the reason.
convert_out=out.txt
# shellcheck source=convert-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"

printf 'PK\003\004\024\000\006\000[Content_Types].xml' >book.xlsx
cp book.xlsx letter.docx
printf '\211PNG\r\n\032\n\000\000\000\rIHDR' >picture.csv
printf '%%PDF-1.7\n%%\342\343\317\323\n' >paper.csv
cp "$bin" program.csv
head -c 3000 /dev/zero | tr '\0' '\001' >controls.csv
for input in letter.docx picture.csv paper.csv program.csv controls.csv; do
  printf 'keep' >existing.csv
  convert "$input" existing.csv
  [ "$status" -eq 1 ] || fail "$input: status $status"
  [ "$(cat err.txt)" = "quillgrid-convert: \"$input\" does not look like a text file; nothing written (--force converts it anyway)" ] ||
    fail "$input: stderr: $(cat err.txt)"
  [ "$(cat existing.csv)" = keep ] || fail "$input: the output was written"
  convert --format xml "$input" -
  [ "$status" -eq 1 ] && [ ! -s out.txt ] || fail "$input to stdout: status $status"
done

printf 'keep' >existing.csv
convert book.xlsx existing.csv
[ "$status" -eq 1 ] || fail "book.xlsx: status $status"
[ "$(cat err.txt)" = "quillgrid-convert: Cannot open file \"book.xlsx\". The spreadsheet cannot be read: its zip container is damaged (Not a zip archive)" ] ||
  fail "book.xlsx: stderr: $(cat err.txt)"
[ "$(cat existing.csv)" = keep ] || fail "book.xlsx: the output was written"

# --force converts; a text file needs no --force, and a few NUL bytes in cells are still text.
convert --force picture.csv forced.csv
[ "$status" -eq 0 ] || fail "--force: status $status, $(cat err.txt)"
[ -s forced.csv ] || fail "--force wrote nothing"
printf 'a,b\r\nc\000d,e\r\n' >text.csv
convert text.csv copy.csv
[ "$status" -eq 0 ] || fail "text with a NUL: status $status, $(cat err.txt)"
cmp -s text.csv copy.csv || fail "text with a NUL did not come back the same"

[ "$failures" -eq 0 ] && echo "binary input tests passed"
exit $((failures > 0))
