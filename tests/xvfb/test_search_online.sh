#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Search Online hands the desktop the engine's address with the current
# cell's text encoded as the query value. A recording "browser" stands in for the real one.
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/data/applications" "$tmp/xdgconfig"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$tmp" >"$tmp/browser.sh"
chmod +x "$tmp/browser.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n' \
  "$tmp/browser.sh" >"$tmp/data/applications/recorder.desktop"
printf '[Default Applications]\nx-scheme-handler/http=recorder.desktop\nx-scheme-handler/https=recorder.desktop\n' \
  >"$tmp/xdgconfig/mimeapps.list"
printf 'Web|search.example/find?q=\r\n\r\nOther|http://other.example/?q=' >"$tmp/config/search.egs"
printf 'a&b c#d,x\r\n' >"$tmp/cell.csv"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/xdgconfig" BROWSER="$tmp/browser.sh"
QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$tmp/cell.csv" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$wid"
xdotool key ctrl+i
for _ in $(seq 100); do
  [ -s "$tmp/opened" ] && break
  sleep 0.1
done
expected='http://search.example/find?q=a%26b%20c%23d'
actual=$(cat "$tmp/opened" 2>/dev/null || true)
if [ "$actual" != "$expected" ]; then
  echo "opened: '$actual', expected: '$expected'"; exit 1
fi
xdotool key --window "$wid" alt+F4 || true
kill "$pid" 2>/dev/null || true
echo "search online passed"
