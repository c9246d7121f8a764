# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Search Online tests: a temporary folder $tmp (removed at the end, with the editor
# $pid stopped) whose desktop settings make a recording "browser" the handler of http and https
# links; every address it is handed lands as a line in $tmp/opened. The editor's own settings go
# to $tmp/config. Then search_cell BIN TEXT starts the editor on a one-cell file holding TEXT,
# presses Ctrl+I and sets $actual to what the browser was handed.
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
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/xdgconfig" BROWSER="$tmp/browser.sh"

search_cell() {
  local bin=$1 cell=$2 wid
  printf '%s\r\n' "$cell" >"$tmp/cell.csv"
  QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$tmp/cell.csv" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^(.* )?Quillgrid$' | head -n 1)
  [ -n "$wid" ] || { echo "no window"; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+i
  for _ in $(seq 100); do
    [ -s "$tmp/opened" ] && break
    sleep 0.1
  done
  actual=$(cat "$tmp/opened" 2>/dev/null || true)
  xdotool key --window "$wid" alt+F4 || true
}
