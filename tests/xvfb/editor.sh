# Sourced by the tests of the real editor: starts it on a file with a private config folder and
# waits for its main window. Sets pid and wid; extra environment comes from the caller's.
start_editor() {
  local bin=$1 file=$2
  QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" "$file" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
  [ -n "$wid" ] || { echo "no window"; exit 1; }
  sleep 0.5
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
  xdotool type --delay 40 "$1"
  key Return
  sleep 0.3
  xdotool windowfocus --sync "$wid"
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
