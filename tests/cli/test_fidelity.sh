#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert keeps every byte of CSV it converts to CSV (separators, quoting, ragged
# rows, mixed line breaks, NUL, U+FEFF, UTF-16), reads tab-separated files, and speaks up when
# an xls loses characters.
convert_out=out.txt
# shellcheck source=convert-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"

# --- converted to CSV twice: the same bytes as the file, every time -----------------------------
while IFS='|' read -r name format; do
  printf "$format" >"$name"
  convert "$name" "once.csv"
  [ "$status" -eq 0 ] || { fail "$name: status $status: $(cat err.txt)"; continue; }
  convert once.csv twice.csv
  cmp -s "$name" once.csv || fail "$name: first conversion differs: $(od -c once.csv | head -3)"
  cmp -s once.csv twice.csv || fail "$name: second conversion differs"
done <<'CASES'
lf-no-last-break.csv|a,b\nc,"d\r\ne"
cr.csv|a;b\rc;d\r
nul.csv|a\000b,c\r\nd,e\r\n
bom-in-cell.csv|a,\357\273\277b\r\n
bom-file-and-cell.csv|\357\273\277\357\273\277a;"b c"\r\n
utf16le.csv|\377\376a\000,\000b\000\r\000\n\000
utf16be.csv|\376\377\000a\000;\330\075\336\000\000\r\000\n
tab.tsv|name\tnote\nAnn\t1,5; x|y\n
pipe.csv|a|b|c\n1|2|3\n
semicolon-decimals.csv|"1,5";2\r\n"3,5";4\r\n
german-decimals.csv|Name;Preis;Menge\r\nApfel;1,50;3\r\nBirne;2,25;4\r\n
ragged.csv|a,b,c\nd\n\ne,f\n
all-quoted.csv|"id","name","note"\r\n"1","Ann","a ""b"""\r\n
mixed-breaks.csv|a,b\r\nc,d\ne,f\rg,h
stray-quote.csv|a,"b"\nc,"d\n
CASES

# --- tab-separated files -------------------------------------------------------------------------
printf 'a\tb,c\n1\t2;3\n' >plain.txt
convert --format xml plain.txt -
grep -q '<Grid cols="2" rows="2">' out.txt || fail "tab recognised: $(cat out.txt)"
printf 'a\tb\nc\n' >ragged.tsv
convert --format xml ragged.tsv -
grep -q '<Grid cols="2" rows="2">' out.txt || fail ".tsv prefers tab: $(cat out.txt)"
printf 'a,b\tc\n' >forced.csv
for sep in tab "$(printf '\t')"; do
  convert --separator "$sep" --format csv forced.csv -
  [ "$(od -An -c out.txt | tr -s ' ')" = "$(printf 'a,b\tc\n' | od -An -c | tr -s ' ')" ] ||
    fail "--separator tab: $(od -c out.txt)"
done
convert --separator tab --format xml forced.csv -
grep -q '<Cell col="1" row="1">a,b</Cell>' out.txt || fail "--separator tab splits: $(cat out.txt)"
convert --separator space forced.csv out.csv
[ "$status" -eq 1 ] && grep -q 'unknown separator "space"' err.txt || fail "bad separator: $(cat err.txt)"

# --- Excel: characters Windows-1252 cannot hold --------------------------------------------------
printf 'caf\303\251,x\r\ny,\316\261\316\262\r\n\344\270\255,z\r\n' >lossy.csv
convert lossy.csv lossy.xls
[ "$status" -eq 0 ] || fail "lossy xls: status $status"
grep -q '^quillgrid-convert: warning: 2 cells hold characters that Windows-1252 cannot hold (the first in column 2, row 2); they are written as "?"$' err.txt ||
  fail "lossy warning: $(cat err.txt)"
[ -s lossy.xls ] || fail "lossy xls not written"
printf 'old' >strict.xls
convert --strict lossy.csv strict.xls
[ "$status" -eq 1 ] || fail "--strict: status $status"
grep -q 'nothing written (--strict)' err.txt || fail "--strict message: $(cat err.txt)"
[ "$(cat strict.xls)" = old ] || fail "--strict touched the target"
printf 'caf\303\251,x\r\n' >fine.csv
convert --strict fine.csv fine.xls
[ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "--strict without loss: $status $(cat err.txt)"

[ "$failures" -eq 0 ] || exit 1
echo "fidelity of the converter: all passed"
