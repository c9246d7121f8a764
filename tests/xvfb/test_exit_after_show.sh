#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark hook: with QUILLGRID_EXIT_AFTER_SHOW=1 the editor ends by itself once the grid with
# the document from the command line has been painted; the document must have been read by then.
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
  printf 'name,city\r\n'
  for i in $(seq 2000); do printf '"Smith, Ann %d",Paris\r\n' "$i"; done
} >"$tmp/people.csv"
cp "$tmp/people.csv" "$tmp/before.csv"
status=0
QUILLGRID_EXIT_AFTER_SHOW=1 QUILLGRID_CONFIG_DIR="$tmp/config" timeout 60 "$bin" "$tmp/people.csv" \
  >"$tmp/out.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the editor did not end by itself after showing the file (status $status)"
  exit 1
fi
grep -qx 'shown: 2001 rows x 2 columns' "$tmp/out.txt" || {
  echo "the grid shown did not hold the file:"; cat "$tmp/out.txt"; exit 1; }
# Ending early must not touch the document.
cmp "$tmp/people.csv" "$tmp/before.csv"
# Without a file it ends after the first paint of the empty grid.
status=0
QUILLGRID_EXIT_AFTER_SHOW=1 QUILLGRID_CONFIG_DIR="$tmp/config" timeout 60 "$bin" >"$tmp/out.txt" \
  || status=$?
[ "$status" -eq 0 ] || { echo "the editor without a file did not end (status $status)"; exit 1; }
grep -q '^shown: ' "$tmp/out.txt"
echo "exit-after-show test passed"
