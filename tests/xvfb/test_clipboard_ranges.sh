#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor and the X clipboard: a 3x3 range copied by keys is read back with xclip (tab
# text, CSV and the other types it offers); blocks put there by xclip (tab text, and what
# LibreOffice Calc and Gnumeric offer, captured in data/) paste into their cells; the saved file
# shows them. With Gnumeric installed, a block copied in the running Gnumeric is pasted as well.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor.sh"
tmp=$(mktemp -d)
gnumeric_pid=""
trap 'kill $pid $gnumeric_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'a,b,c,x\r\nd,e e,f,x\r\ng,h,i,x\r\nx,x,x,x\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"

clip_out() {
  xclip -o -selection clipboard "$@"
}
# Serves stdin on the clipboard as one type until another program takes the selection.
clip_in() {
  xclip -i -selection clipboard -t "$1"
}
expect_clip() {
  local type=$1 expected
  expected=$(printf "$2" | od -c)
  for _ in $(seq 50); do
    [ "$(clip_out -t "$type" 2>/dev/null | od -c)" = "$expected" ] && return 0
    sleep 0.1
  done
  echo "clipboard $type differs:"
  clip_out -t "$type" | od -c
  exit 1
}

# Copy the top-left 3x3 range.
key ctrl+Home
key shift+Right shift+Right shift+Down shift+Down
key ctrl+c
expect_clip UTF8_STRING 'a\tb\tc\nd\te e\tf\ng\th\ti\n'
expect_clip text/csv 'a,b,c\r\nd,e e,f\r\ng,h,i\r\n'
targets=$(clip_out -t TARGETS)
for t in text/html application/x-quillgrid-cells text/csv; do
  grep -qx "$t" <<<"$targets" || { echo "no $t among: $targets"; exit 1; }
done
clip_out -t text/html | grep -q '<td>e e</td>' || { echo "no HTML table"; exit 1; }

# A block of tab text from xclip, at row 2, column 3: the grid grows by one column and one row.
printf 'p\tq\n"r\tr"\ts\n' | clip_in UTF8_STRING
key ctrl+Home Down Right Right Right
key ctrl+v
key ctrl+s
expect_file_bytes "$tmp/t.csv" \
  'a,b,c,x,\r\nd,e e,f,p,q\r\ng,h,i,\"r\tr\",s\r\nx,x,x,x,\r\n'

# What LibreOffice Calc and Gnumeric put on the clipboard for a 3x3 block, pasted at the top left
# (their texts carry tabs and line breaks in cells as blanks and Gnumeric ends without one).
clip_in UTF8_STRING <"$here/data/calc-3x3.txt"
key ctrl+Home
key ctrl+v
key ctrl+s
expect_file_bytes "$tmp/t.csv" \
  'a,tab here,caf\303\251,x,\r\nline break,,"say ""hi""",p,q\r\n1,2,3,\"r\tr\",s\r\nx,x,x,x,\r\n'
clip_in UTF8_STRING <"$here/data/gnumeric-3x3.txt"
key ctrl+Home Down
key ctrl+v
key ctrl+s
expect_file_bytes "$tmp/t.csv" \
  'a,tab here,caf\303\251,x,\r\na,b,caf\303\251,p,q\r\n"say ""hi""",,x,\"r\tr\",s\r\n1,2,3,x,\r\n'

# The running Gnumeric: copy its top-left 2x2 block and paste it at the top left.
if command -v gnumeric >/dev/null; then
  printf 'G1,G2\r\nG3,"G 4"\r\n' >"$tmp/g.csv"
  HOME=$tmp gnumeric --no-splash "$tmp/g.csv" >/dev/null 2>&1 &
  gnumeric_pid=$!
  gwid=$(timeout 30 xdotool search --sync --onlyvisible --name 'g\.csv' | head -n 1)
  [ -n "$gwid" ] || { echo "no Gnumeric window"; exit 1; }
  focus_window "$gwid"
  sleep 1
  key ctrl+Home shift+Right shift+Down
  key ctrl+c
  wait_until 10 bash -c 'xclip -o -selection clipboard -t TARGETS | grep -q x-gnumeric' ||
    { echo "Gnumeric did not copy"; exit 1; }
  focus_window "$wid"
  key ctrl+Home
  key ctrl+v
  key ctrl+s
  expect_file_bytes "$tmp/t.csv" \
    'G1,G2,caf\303\251,x,\r\nG3,G 4,caf\303\251,p,q\r\n"say ""hi""",,x,\"r\tr\",s\r\n1,2,3,x,\r\n'
else
  echo "Gnumeric is not installed: its live copy was not tried"
fi
echo "clipboard ranges passed"
