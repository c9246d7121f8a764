#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: files opened from the command line and saved unchanged with Ctrl+S
# keep every byte: LF line breaks without one after the last line, a tab-separated file whose
# cells hold commas, and a file with a NUL byte.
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

save_unchanged lf.csv 'name,city\nAnn,Paris\n"two\nlines",x'
save_unchanged table.tsv 'name\tprice\napple\t1,5\npear\t2;3\n'
save_unchanged nul.csv 'a\000b;c\r\nd;e\r\n'
echo "unchanged files saved byte for byte"
