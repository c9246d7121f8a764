#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: files opened from the command line and saved unchanged with Ctrl+S
# keep every byte: LF line breaks without one after the last line, a tab-separated file whose
# cells hold commas, a file with a NUL byte, a semicolon file with decimal commas, a ragged file
# and one whose every field is quoted. With one cell typed over, only that row changes.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

save_unchanged() { # name printf-format
  local file=$tmp/$1
  printf "$2" >"$file"
  cp "$file" "$tmp/original"
  touch -d '2001-01-01' "$file"
  start_editor "$bin" "$file"
  xdotool windowfocus --sync "$wid"
  key ctrl+s
  # Saving replaces the file: wait for the new one.
  for _ in $(seq 50); do
    [ "$(stat -c %Y "$file")" -gt 978307200 ] && break
    sleep 0.1
  done
  [ "$(stat -c %Y "$file")" -gt 978307200 ] || { echo "$1: not saved"; exit 1; }
  if ! cmp -s "$file" "$tmp/original"; then
    echo "$1: saved bytes differ:"
    od -c "$file"
    exit 1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# name, printf-format, keys that move to a cell, the text typed over it, the bytes expected.
save_edited() {
  local file=$tmp/$1
  printf "$2" >"$file"
  start_editor "$bin" "$file"
  xdotool windowfocus --sync "$wid"
  # shellcheck disable=SC2086
  key $3
  xdotool type --delay 40 "$4"
  key Return
  key ctrl+s
  expect_file_bytes "$file" "$5"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

german='Name;Preis;Menge\r\nApfel;1,50;3\r\nBirne;2,25;4\r\n'
ragged='a,b,c\nd\n\n"e",f\n'
save_unchanged lf.csv 'name,city\nAnn,Paris\n"two\nlines",x'
save_unchanged table.tsv 'name\tprice\napple\t1,5\npear\t2;3\n'
save_unchanged nul.csv 'a\000b;c\r\nd;e\r\n'
save_unchanged german.csv "$german"
save_unchanged ragged.csv "$ragged"
save_unchanged quoted.csv '"id","name"\r\n"1","Ann Lee"\r\n'
echo "unchanged files saved byte for byte"
save_edited german-edited.csv "$german" 'Down Right Right' 5 \
  'Name;Preis;Menge\r\nApfel;"1,50";5\r\nBirne;2,25;4\r\n'
save_edited ragged-edited.csv "$ragged" 'Down' x 'a,b,c\nx,,\n\n"e",f\n'
echo "an edited cell changes its row only"
