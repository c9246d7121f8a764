#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# F9 on the real editor under X: a JPEG and a BMP of the whole window, and Cancel writes nothing.
set -euo pipefail
bin=$1
source "$(dirname "$0")/editor.sh"
tmp=$(mktemp -d)
pid2=
trap 'kill $pid $pid2 2>/dev/null || true; rm -rf "$tmp"' EXIT
printf 'name,city\r\nAnn,Paris\r\nBob,Rome\r\n' >"$tmp/people.csv"
start_editor "$bin" "$tmp/people.csv"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT (no window manager: no frame)
fail() { echo "$*"; exit 1; }

# Presses F9, types a name into the save dialog and picks the entry (1 JPEG, 2 BMP).
shoot() {
  local name=$1 entry=$2 window=${3:-$wid}
  xdotool windowfocus --sync "$window"
  xdotool key F9
  timeout 20 xdotool search --sync --onlyvisible --name '^Screenshot$' >/dev/null ||
    fail "no save dialog"
  sleep 0.3
  xdotool type --delay 10 "$tmp/$name"
  # From the name field Tab reaches the list of entries.
  if [ "$entry" = 2 ]; then xdotool key Tab Down; fi
  xdotool key Return
}

wait_for() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  fail "$1 was not written"
}

# JPEG: decodes to the window's size, baseline, quality-90 tables.
shoot shot 1
wait_for "$tmp/shot.jpg"
djpeg -ppm -outfile "$tmp/decoded.ppm" "$tmp/shot.jpg" || fail "djpeg cannot decode the JPEG"
header=$(head -c 20 "$tmp/decoded.ppm" | tr '\n' ' ')
rm "$tmp/decoded.ppm"
[[ "$header" == "P6 $WIDTH $HEIGHT 255 "* ]] || fail "decoded header: $header, window ${WIDTH}x$HEIGHT"
trace=$(djpeg -verbose -verbose -ppm "$tmp/shot.jpg" 2>&1 >/dev/null)
grep -q "Start Of Frame 0xc0: width=$WIDTH, height=$HEIGHT, components=3" <<<"$trace" ||
  fail "not a baseline colour frame: $(grep 'Start Of Frame' <<<"$trace")"
grep -q "Start Of Frame 0xc2" <<<"$trace" && fail "progressive frame"
# The standard's example tables scaled to quality 90: (v * 20 + 50) / 100.
luma="16 11 10 16 24 40 51 61 12 12 14 19 26 58 60 55 14 13 16 24 40 57 69 56
14 17 22 29 51 87 80 62 18 22 37 56 68 109 103 77 24 35 55 64 81 104 113 92
49 64 78 87 103 121 120 101 72 92 95 98 112 100 103 99"
chroma="17 18 24 47 99 99 99 99 18 21 26 66 99 99 99 99 24 26 56 99 99 99 99 99
47 66 99 99 99 99 99 99 $(printf '99 %.0s' $(seq 32))"
scaled() { for v in $1; do printf '%d ' $(((v * 20 + 50) / 100)); done; }
table() {  # the 64 values djpeg prints after "Define Quantization Table N"
  awk -v n="$1" '/Define Quantization Table/ {on = ($4 == n); rows = 0; next}
                 on && rows < 8 {for (i = 1; i <= NF; i++) printf "%d ", $i; rows++}' <<<"$trace"
}
[ "$(table 0)" = "$(scaled "$luma")" ] || fail "luminance table: $(table 0)"
[ "$(table 1)" = "$(scaled "$chroma")" ] || fail "chrominance table: $(table 1)"

# BMP: 32 bits per pixel, uncompressed, the window's size.
shoot shot 2
wait_for "$tmp/shot.bmp"
read -r magic <<<"$(head -c 2 "$tmp/shot.bmp")"
[ "$magic" = BM ] || fail "no BMP signature"
le() { od -An -t u"$2" -j "$1" -N "$2" "$tmp/shot.bmp" | tr -d ' '; }
[ "$(le 18 4)" = "$WIDTH" ] && [ "$(le 22 4)" = "$HEIGHT" ] ||
  fail "BMP size $(le 18 4)x$(le 22 4), window ${WIDTH}x$HEIGHT"
[ "$(le 28 2)" = 32 ] || fail "BMP depth $(le 28 2)"
[ "$(le 30 4)" = 0 ] || fail "BMP compression $(le 30 4)"
size=$(stat -c %s "$tmp/shot.bmp")
[ "$size" = $((54 + WIDTH * HEIGHT * 4)) ] || fail "BMP file size $size"
# A copy of the screen, not a blank: the picture has many colours of the window in it.
colours=$(od -An -v -t x4 -w4 -j 54 "$tmp/shot.bmp" | sort -u | wc -l)
[ "$colours" -gt 8 ] || fail "only $colours colours in the picture"

# Cancel: nothing new is written.
before=$(ls "$tmp")
xdotool windowfocus --sync "$wid"
xdotool key F9
timeout 20 xdotool search --sync --onlyvisible --name '^Screenshot$' >/dev/null || fail "no dialog"
sleep 0.3
xdotool type --delay 10 "$tmp/cancelled"
xdotool key Escape
sleep 1
[ "$(ls "$tmp")" = "$before" ] || fail "cancel wrote: $(ls "$tmp")"
kill -0 "$pid" || fail "the editor ended"

# A second editor with other cells opens exactly over the first (no window manager moves it).
# The covered window's picture is the screen, so it shows the covering window's pixels.
# Rows full of heavy text make the two windows plainly different.
for _ in $(seq 20); do printf 'WWWWWWWWWWWW,MMMMMMMMMMMM,WWWWWWWWWWWW,MMMMMMMMMMMM\r\n'; done >"$tmp/other.csv"
QUILLGRID_CONFIG_DIR="$tmp/config2" "$bin" "$tmp/other.csv" &
pid2=$!
wid2=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid2" --name '^(.* )?Quillgrid$' | head -n 1)
[ -n "$wid2" ] || fail "no second window"
sleep 0.5
[ "$(xdotool getwindowgeometry "$wid2" | tail -n 2)" = "$(xdotool getwindowgeometry "$wid" | tail -n 2)" ] ||
  fail "the second window does not cover the first"
shoot cover 2 "$wid2"
wait_for "$tmp/cover.bmp"
shoot covered 2 "$wid"
wait_for "$tmp/covered.bmp"
sleep 0.3
# Bytes that differ; the two shots of the same screen differ only by where the focus mark is.
differ() { cmp -l "$1" "$2" | wc -l; }
[ "$(differ "$tmp/cover.bmp" "$tmp/shot.bmp")" -gt 30000 ] || fail "the second window looks like the first"
[ "$(differ "$tmp/cover.bmp" "$tmp/covered.bmp")" -lt 2000 ] ||
  fail "the covered window's picture is not the screen"
echo "screenshot test passed"
