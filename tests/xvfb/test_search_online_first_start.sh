#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor on its first start, with no search.egs: Search Online (Ctrl+I) already works,
# with the first engine of the default list, over https; the list file is not written for it.
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/data/applications" "$tmp/xdgconfig"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$tmp" >"$tmp/browser.sh"
chmod +x "$tmp/browser.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n' \
  "$tmp/browser.sh" >"$tmp/data/applications/recorder.desktop"
printf '[Default Applications]\nx-scheme-handler/http=recorder.desktop\nx-scheme-handler/https=recorder.desktop\n' \
  >"$tmp/xdgconfig/mimeapps.list"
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
actual=$(cat "$tmp/opened" 2>/dev/null || true)
# The default list's first engine searches with q=; its host is the maker's setting.
if ! grep -qxE 'https://[a-z0-9.-]+/search\?q=a%26b%20c%23d' <<<"$actual"; then
  echo "opened: '$actual'"; exit 1
fi
[ ! -e "$tmp/config/search.egs" ] || { echo "search.egs written without being saved"; exit 1; }
xdotool key --window "$wid" alt+F4 || true
echo "search online on first start passed"
