#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test script against a real X display, starting a private Xvfb when none is given.
set -euo pipefail
script=$1; shift
if [ -n "${QG_XVFB_DISPLAY:-}" ]; then
  export DISPLAY=$QG_XVFB_DISPLAY
else
  # -displayfd lets the server pick a free display number, so parallel tests never collide.
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
  read -r -t 20 n <"$fifo"
  export DISPLAY=:$n
fi
export QT_QPA_PLATFORM=xcb
bash "$script" "$@"
