#!/usr/bin/env bash
# The real editor under X: Find takes a text with an accent in other case to its cell, which is
# then overwritten and saved.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'eclair,1\r\n\xc3\x89clair,2\r\nb,3\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"
xdotool windowfocus --sync "$wid"
key() { xdotool key --delay 80 "$@"; sleep 0.2; }
key ctrl+f
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Search\.\.\.$' | head -n 1)
[ -n "$dialog" ] || { echo "no find dialog"; exit 1; }
xdotool type --delay 40 'éCLAIR'
key Return
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool type --delay 40 'z'
key Return
key ctrl+s
expected=$(printf 'eclair,1\r\nz,2\r\nb,3\r\n' | od -c)
for _ in $(seq 50); do
  [ "$(od -c <"$tmp/t.csv")" = "$expected" ] && break
  sleep 0.1
done
actual=$(od -c <"$tmp/t.csv")
if [ "$expected" != "$actual" ]; then
  echo "saved bytes differ:"; echo "$actual"; exit 1
fi
echo "find with accents passed"
