#!/usr/bin/env bash
# The real editor under X, driven by its shortcuts: add a column and a row, copy and paste a cell,
# find a cell and overwrite it, then save and check the bytes.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'b,2\r\na,1\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"
xdotool windowfocus --sync "$wid"
key() { xdotool key --delay 80 "$@"; sleep 0.2; }
key ctrl+Insert          # one column more
key shift+Insert         # one row more
key ctrl+c Right Right ctrl+v   # copy "b" into the new column
key ctrl+f               # Find asks for the text
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Search\.\.\.$' | head -n 1)
[ -n "$dialog" ] || { echo "no find dialog"; exit 1; }
xdotool type --delay 40 'A'
key Return
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool type --delay 40 'z'
key Return
key ctrl+s
expected=$(printf 'b,2,b\r\nz,1,\r\n,,\r\n' | od -c)
for _ in $(seq 50); do
  [ "$(od -c <"$tmp/t.csv")" = "$expected" ] && break
  sleep 0.1
done
actual=$(od -c <"$tmp/t.csv")
if [ "$expected" != "$actual" ]; then
  echo "saved bytes differ:"; echo "$actual"; exit 1
fi
echo "editing by shortcuts passed"
