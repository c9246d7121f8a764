# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests of the real editor: starts it on a file with a private config folder and
# waits for its main window. Sets pid and wid; extra environment comes from the caller's.
# QG_XKB_LAYOUT names the keyboard layout (default "us"): set before the editor starts, so that
# xdotool finds every character it types on a key and never remaps keys while the editor reads.
start_editor() {
  local bin=$1 file=$2
  setxkbmap -layout "${QG_XKB_LAYOUT:-us}"
  QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$file" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^(.* )?Quillgrid$' | head -n 1)
  [ -n "$wid" ] || { echo "no window"; exit 1; }
  focus_window "$wid"
}

# Runs a command every 50 ms until it succeeds; fails after the given number of seconds.
wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

window_has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

no_visible_window() {
  ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# What is on screen and which window has the focus, for a failure's message.
show_windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "window $w: '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
  echo "focus: $(xdotool getwindowfocus 2>/dev/null)"
}

# Gives a window the keyboard focus and waits until it has it.
focus_window() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  wait_until 10 window_has_focus "$1" || { echo "window $1 did not get the focus"; exit 1; }
}

# Presses keys in the focused window, leaving it time to act.
key() {
  xdotool key --delay 80 "$@"
  sleep 0.2
}

# Find (Ctrl+F) with text typed into its dialog; the main window has the focus again after it.
find_text() {
  key ctrl+f
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Search\.\.\.$' | head -n 1)
  [ -n "$dialog" ] || { echo "no find dialog"; exit 1; }
  focus_window "$dialog"
  xdotool type --delay 40 "$1"
  key Return
  wait_until 10 no_visible_window '^Search\.\.\.$' || { echo "find dialog stayed"; show_windows; exit 1; }
  focus_window "$wid"
}

# Waits up to five seconds for file to hold the bytes printf makes of format; fails otherwise.
expect_file_bytes() {
  local file=$1 expected
  expected=$(printf "$2" | od -c)
  for _ in $(seq 50); do
    [ "$(od -c <"$file")" = "$expected" ] && return 0
    sleep 0.1
  done
  echo "saved bytes differ:"
  od -c <"$file"
  exit 1
}

# Prints with Ctrl+P and accepts the print dialog; without printers it writes a PDF file into the
# current folder. Sets pdf to that file once it is complete; fails when none comes.
print_to_pdf() {
  xdotool key ctrl+p
  timeout 20 xdotool search --sync --onlyvisible --name '^Print' >/dev/null || fail "no print dialog"
  sleep 0.5
  xdotool key Return
  pdf=
  for _ in $(seq 100); do
    pdf=$(find "$tmp" -name '*.pdf' | head -n 1)
    [ -n "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
    sleep 0.2
  done
  [ -n "$pdf" ] || fail "no PDF written"
}
