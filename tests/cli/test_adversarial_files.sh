#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert on inputs made to hurt: what is not a regular file is refused at once with a
# clear message; huge and odd files convert in bounded time and memory. Inputs are made here.
set -uo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
trap 'chmod -R u+rwX "$tmp"; rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$tmp"

# Runs the converter with a time limit; keeps status, stderr and the peak memory in KB.
convert() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    /usr/bin/time -o mem.txt -f %M timeout 60 "$bin" "$@" >out.bin 2>err.txt
  status=$?
  peak_kb=$(tail -n1 mem.txt)
}
expect_refused() { # name input reason
  convert "$2" out.csv
  [ "$status" -eq 1 ] || fail "$1: status $status (124 means it hung)"
  grep -qF "Cannot open file \"$2\". $3" err.txt || fail "$1: message: $(cat err.txt)"
  [ -e out.csv ] && fail "$1: an output file was written"
  rm -f out.csv
}

# --- what is no regular file is refused before it is opened ---------------------------------
mkfifo pipe.csv
expect_refused "named pipe" pipe.csv "It is a named pipe, not a regular file"
ln -s /dev/zero zero.csv
expect_refused "link to /dev/zero" zero.csv "It is a device, not a regular file"
mkdir folder.csv
expect_refused "folder" folder.csv "Is a directory"
ln -s loop2.csv loop1.csv && ln -s loop1.csv loop2.csv
expect_refused "link loop" loop1.csv "Too many levels of symbolic links"

# No read permission: root reads anyway, so that case runs as an unprivileged user when it can.
printf 'a,b\r\n' >secret.csv
chmod 000 secret.csv
if [ "$(id -u)" -ne 0 ]; then
  expect_refused "no read permission" secret.csv "Permission denied"
elif id nobody >/dev/null 2>&1 && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  chmod 777 "$tmp"
  setpriv --reuid=nobody --regid=nogroup --clear-groups env -u DISPLAY "$bin" secret.csv out.csv \
    2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "no read permission: status $status"
  grep -qF 'Cannot open file "secret.csv". Permission denied' err.txt ||
    fail "no read permission: message: $(cat err.txt)"
fi

# --- odd names and contents are read --------------------------------------------------------
name=$'line\nbreak.csv'
printf 'a,b\r\n' >"$name"
convert "$name" out.csv
[ "$status" -eq 0 ] && cmp -s "$name" out.csv || fail "name with a line break: $status $(cat err.txt)"

head -c 1000000 /dev/zero | tr '\0' '"' >quotes.csv
convert quotes.csv out.xml
[ "$status" -eq 0 ] || fail "only quotes: status $status $(cat err.txt)"
xmllint --noout out.xml 2>/dev/null || fail "only quotes: the XML is not well-formed"

# --- big inputs: bounded time (the limit of convert) and memory -------------------------------
# One million one-letter columns in one row.
{ printf 'a'; head -c 999999 /dev/zero | tr '\0' 'x' | sed 's/x/,a/g'; } >wide.csv
convert wide.csv out.xml
[ "$status" -eq 0 ] || fail "1,000,000 columns: status $status $(cat err.txt)"
grep -q '<Grid cols="1000000" rows="1">' out.xml || fail "1,000,000 columns: wrong counts"
convert wide.csv out.xls
[ "$status" -eq 1 ] && grep -q "at most 65536" err.txt || fail "1,000,000 columns to xls: $(cat err.txt)"

# Ten million empty lines.
head -c 10000000 /dev/zero | tr '\0' '\n' >empty-lines.csv
convert empty-lines.csv out.csv
[ "$status" -eq 0 ] || fail "10 million empty lines: status $status $(cat err.txt)"
# Written back with the file's own line breaks, byte for byte.
cmp -s empty-lines.csv out.csv || fail "10 million empty lines: $(stat -c %s out.csv) bytes"
[ "${peak_kb:-0}" -lt 1500000 ] || fail "10 million empty lines: peak memory ${peak_kb} KB"

# A single line of 200 MB: two million fields of 99 letters.
field=$(printf 'f%.0s' $(seq 99))
yes "$field" | head -n 2000000 | tr '\n' ',' | head -c -1 >long-line.csv
convert long-line.csv out.csv
[ "$status" -eq 0 ] || fail "200 MB line: status $status $(cat err.txt)"
# No line break at the end of the file, none added.
cmp -s long-line.csv out.csv || fail "200 MB line: output differs"
[ "${peak_kb:-0}" -lt 1500000 ] || fail "200 MB line: peak memory ${peak_kb} KB"
rm -f long-line.csv out.csv

[ "$failures" -eq 0 ] && echo "all adversarial inputs handled"
exit $((failures > 0))
