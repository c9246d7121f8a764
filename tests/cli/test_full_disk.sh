#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A conversion onto a full file system fails with the file's name and the reason, and the old
# target keeps its bytes. Mounting the small file system needs root; others skip (77).
set -uo pipefail
bin=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "skipped: mounting a tmpfs needs root"; exit 77; }
tmp=$(mktemp -d)
disk=$tmp/disk
mkdir "$disk"
mount -t tmpfs -o size=1m tmpfs "$disk" || { echo "skipped: tmpfs cannot be mounted"; rmdir "$disk"; rm -rf "$tmp"; exit 77; }
trap 'umount -l "$disk"; rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'name;age\r\nAnn;31\r\nBo;7\r\n' >"$disk/target.csv"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
printf 'a,b\r\n1,2\r\n' >"$tmp/in.csv"
before=$(od -c "$disk/target.csv")

for out in target.csv new.xml; do
  env -u DISPLAY "$bin" "$tmp/in.csv" "$disk/$out" >"$tmp/out.txt" 2>"$tmp/err.txt"
  status=$?
  [ "$status" -eq 1 ] || fail "$out: status $status"
  [ "$(cat "$tmp/err.txt")" = "quillgrid-convert: Cannot create file \"$disk/$out\". No space left on device" ] ||
    fail "$out: stderr: $(cat "$tmp/err.txt")"
done
[ "$(od -c "$disk/target.csv")" = "$before" ] || fail "the old target changed"
[ "$(ls -A "$disk" | tr '\n' ' ')" = "filler target.csv " ] || fail "left behind: $(ls -A "$disk")"

[ "$failures" -eq 0 ] && echo "full-disk tests passed"
exit $((failures > 0))
