#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor keeps its window place and size across a restart: closing the window writes
# settings.cfg, the next start reads it; File, Exit leaves it alone.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir "$tmp/config"
printf '[Main]\r\nLeft=100\r\nTop=80\r\nWidth=720\r\nHeight=100\r\n[Language]\r\nCurrent=Deutsch\r\n' \
  >"$tmp/config/settings.cfg"

start() {
  QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^(.* )?Quillgrid$' | head -n 1)
  [ -n "$wid" ] || { echo "no window"; exit 1; }
  sleep 0.5
}
geometry() { xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
stop() {
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "program did not end"; exit 1; fi
  pid=
}

start
# No window manager: the window sits where the settings put it; the height has its minimum.
got=$(geometry)
[ "$got" = "X=100 Y=80 WIDTH=720 HEIGHT=350 " ] || { echo "first start: $got"; exit 1; }
xdotool windowmove --sync "$wid" 150 120
python3 "$here/close-window.py" "$wid"
stop
grep -q $'^Left=150\r$' "$tmp/config/settings.cfg" || { echo "not written:"; cat -A "$tmp/config/settings.cfg"; exit 1; }
grep -q $'^Current=Deutsch\r$' "$tmp/config/settings.cfg" || { echo "language lost"; exit 1; }

start
got=$(geometry)
[ "$got" = "X=150 Y=120 WIDTH=720 HEIGHT=350 " ] || { echo "restart: $got"; exit 1; }
before=$(od -c "$tmp/config/settings.cfg")
# File, Exit: Alt+F opens the File menu of the German captions ("&Datei"), End picks "&Beenden".
xdotool windowfocus --sync "$wid"
xdotool key alt+d
sleep 0.3
xdotool key b
stop
[ "$before" = "$(od -c "$tmp/config/settings.cfg")" ] || { echo "Exit changed the settings"; exit 1; }
echo "settings restart test passed"
