#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quillgrid-convert writes through the same writer as the editor's Save: on a full file system,
# in a read-only folder, over a read-only file and when killed part-way the old target stays as it
# was; a clean failure leaves no temporary file and names the file and the reason.
# A real full file system needs a small tmpfs: without root the test is skipped (77).
set -uo pipefail
bin=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: mounting a small file system needs root"
  exit 77
fi
tmp=$(mktemp -d)
mnt=$tmp/mnt
mkdir "$mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

convert() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$bin" "$@" >"$tmp/out.txt" \
    2>"$tmp/err.txt"
  status=$?
}
old=$'name,city\r\nAnn,Oslo\r\n'  # 22 bytes
printf 'a,b,c\r\n1,2,3\r\n' >"$tmp/in.csv"

# Checks a clean failure: status 1, the target's name and the reason in the message, the old
# bytes in place, nothing else left in the folder but the files listed.
expect_clean_failure() { # case target reason files...
  local what=$1 target=$2 reason=$3
  shift 3
  [ "$status" -eq 1 ] || fail "$what: status $status"
  grep -qF "Cannot create file \"$target\"." "$tmp/err.txt" || fail "$what: $(cat "$tmp/err.txt")"
  grep -qF "$reason" "$tmp/err.txt" || fail "$what: no reason \"$reason\": $(cat "$tmp/err.txt")"
  [ "$(cat "$target"; echo x)" = "${old}x" ] || fail "$what: the old target changed"
  local left
  left=$(cd "$(dirname "$target")" && ls -A | sort | tr '\n' ' ')
  [ "$left" = "$* " ] || fail "$what: folder holds: $left"
}

# --- a full file system ---------------------------------------------------------------------
mount -t tmpfs -o size=1m tmpfs "$mnt" || { echo "SKIP: cannot mount a tmpfs"; exit 77; }
printf '%s' "$old" >"$mnt/target.csv"
dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null
# CSV and XML onto a full disk are in test_full_disk.sh.
for format in html xls; do
  convert --format "$format" "$tmp/in.csv" "$mnt/target.csv"
  expect_clean_failure "full disk, $format" "$mnt/target.csv" "No space left on device" \
    filler target.csv
done

# --- a read-only folder (a read-only mount: root passes over permission bits) ----------------
rm -f "$mnt/filler"
mount -o remount,ro "$mnt"
convert "$tmp/in.csv" "$mnt/target.csv"
expect_clean_failure "read-only folder" "$mnt/target.csv" "Read-only file system" target.csv
mount -o remount,rw "$mnt"

# --- a read-only file, written by a user who may not write it --------------------------------
if id nobody >/dev/null 2>&1 && setpriv --reuid=nobody --regid=nogroup --clear-groups true \
  2>/dev/null; then
  chmod 777 "$mnt" "$tmp"
  chmod 644 "$tmp/in.csv"
  chmod 444 "$mnt/target.csv"
  setpriv --reuid=nobody --regid=nogroup --clear-groups env -u DISPLAY "$bin" "$tmp/in.csv" \
    "$mnt/target.csv" >"$tmp/out.txt" 2>"$tmp/err.txt"
  status=$?
  expect_clean_failure "read-only file" "$mnt/target.csv" "Permission denied" target.csv
  chmod 755 "$mnt"
  chmod 644 "$mnt/target.csv"
fi
umount "$mnt"

# --- killed while writing a big file: the target keeps its old bytes ------------------------
printf '%s' "$old" >"$tmp/target.xml"
yes 'aaaaaaaaaaaaaaaaaaaa,bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,cccccccccc' | head -c 100M \
  >"$tmp/big.csv"
env -u DISPLAY "$bin" "$tmp/big.csv" "$tmp/target.xml" 2>/dev/null &
pid=$!
# Waits until the converter has written 20 MB (whatever its temporary file is called, if it has a
# name at all), then kills it in the middle of the file.
killed=0
for _ in $(seq 1200); do
  written=$(awk '/^wchar:/ {print $2}' "/proc/$pid/io" 2>/dev/null)
  if [ "${written:-0}" -gt 20000000 ]; then
    kill -KILL "$pid" && killed=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid" 2>/dev/null
[ "$killed" -eq 1 ] || fail "killed while writing: the converter was never seen writing"
[ "$(cat "$tmp/target.xml"; echo x)" = "${old}x" ] || fail "killed while writing: target changed"

[ "$failures" -eq 0 ] && echo "every failed save left the old file"
exit $((failures > 0))
