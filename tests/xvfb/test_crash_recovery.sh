#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: a cell typed over, the program killed with SIGKILL before saving, and
# started again without a file: it offers the changes back, brings them back as unsaved changes,
# and the file stays as it was until Ctrl+S writes them.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid=
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

file=$tmp/data.csv
printf 'name,city\nAnn,Paris\nBo,Rome\n' >"$file"
cp "$file" "$tmp/original"

start_editor "$bin" "$file"
# The second row's first cell: down twice from the first cell.
key Down Down
xdotool type --delay 40 "Cy"
key Return
recovery_written() { compgen -G "$tmp/config/recovery/*.qgr" >/dev/null; }
wait_until 20 recovery_written || { echo "no recovery file written"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
cmp -s "$file" "$tmp/original" || { echo "the file changed before it was saved"; exit 1; }

# Started without a file: the offer comes before the window shows.
QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" &
pid=$!
offer=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillgrid$' | head -n 1)
[ -n "$offer" ] || { echo "no offer"; show_windows; exit 1; }
focus_window "$offer"
key alt+y
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*data\.csv .* Quillgrid$' | head -n 1)
[ -n "$wid" ] || { echo "the changes did not come back"; show_windows; exit 1; }
cmp -s "$file" "$tmp/original" || { echo "restoring touched the file"; exit 1; }
focus_window "$wid"
key ctrl+s
expect_file_bytes "$file" 'name,city\nAnn,Paris\nCy,Rome\n'
recovery_gone() { ! recovery_written; }
wait_until 10 recovery_gone || { echo "the recovery file stayed after Save"; exit 1; }
