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
