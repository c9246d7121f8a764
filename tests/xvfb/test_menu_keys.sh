#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X, by keyboard alone, in English, German and French: Alt and the menu
# letters add a column and a row, switch tool bar, row numbers, Autoresize and Label, open Find
# and About, pick another language; F10 and the Save letter save. The file and the settings
# written at close show that every command ran.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/editor.sh"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT

# Waits for a second visible window whose title matches; prints its id.
other_window() {
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$w" != "$wid" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Presses Alt with a menu letter, then the letters of the submenus and of the command.
menu_keys() {
  xdotool key --delay 80 "alt+$1"
  sleep 0.3
  shift
  for k in "$@"; do
    xdotool key --delay 80 "$k"
    sleep 0.3
  done
}

# Arguments: language, the language chosen at the end, then the letters of
# edit columns add, edit rows add, view toolbar rownumbers, settings autoresize label,
# search find, help about, language entry, save, and the titles of the Find and About boxes.
run() {
  local lang=$1 next=$2 edit=$3 cols=$4 rows=$5 add=$6 view=$7 toolbar=$8 numbers=$9
  local settings=${10} autoresize=${11} label=${12} search=${13} find=${14} help=${15}
  local about=${16} language=${17} entry=${18} save=${19} findtitle=${20} abouttitle=${21}
  rm -rf "$tmp/config"
  mkdir -p "$tmp/config"
  printf '[Language]\r\nCurrent=%s\r\n' "$lang" >"$tmp/config/settings.cfg"
  printf 'a,b\r\n' >"$tmp/t.csv"
  start_editor "$bin" "$tmp/t.csv"

  menu_keys "$edit" "$cols" "$add"   # one column more
  menu_keys "$edit" "$rows" "$add"   # one row more
  xdotool key --delay 80 F10
  sleep 0.3
  xdotool key --delay 80 "$save"
  expect_file_bytes "$tmp/t.csv" 'a,b,\r\n,,\r\n'

  menu_keys "$search" "$find"
  box=$(other_window "^$findtitle\$") || { echo "$lang: no Find box"; exit 1; }
  focus_window "$box"
  xdotool key Escape
  wait_until 10 no_visible_window "^$findtitle\$" || { echo "$lang: Find box stayed"; exit 1; }
  focus_window "$wid"
  menu_keys "$help" "$about"
  box=$(other_window "^$abouttitle\$") || { echo "$lang: no About box"; exit 1; }
  focus_window "$box"
  xdotool key Return
  wait_until 10 no_visible_window "^$abouttitle\$" || { echo "$lang: About box stayed"; exit 1; }
  focus_window "$wid"

  menu_keys "$view" "$toolbar"
  menu_keys "$view" "$numbers"
  menu_keys "$settings" "$autoresize"
  menu_keys "$settings" "$label"
  menu_keys "$language" "$entry"
  python3 "$here/close-window.py" "$wid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "$lang: program did not end"; exit 1; fi
  pid=
  local cfg="$tmp/config/settings.cfg"
  for line in ToolBar=0 RowNumbers=0 AutoResize=1 Label=1 "Current=$next" "File1=$tmp/t.csv"; do
    grep -q "^$line"$'\r$' "$cfg" || { echo "$lang: no $line in:"; cat -A "$cfg"; exit 1; }
  done
  echo "$lang by keys passed"
}

run English Deutsch e v h a v t r t a l s f h a l d s 'Search\.\.\.' 'Quillgrid About\.\.\.'
run Deutsch Français b s z h a s z e a k s t h i p f s 'Suchen' 'Quillgrid Info\.\.\.'
run Français English d c l a a o n p a e r r e p l e e 'Rechercher' 'Quillgrid .*propos\.\.\.'
echo "menus by keys passed"
