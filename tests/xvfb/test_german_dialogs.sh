#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor in German, seen as a screen reader sees it (AT-SPI): Qt's own dialogs and
# buttons speak the interface language (the file dialog, the message box's Yes and No), the
# About box closes with its OK button, and the window titles carry no added program name.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"

mkdir "$tmp/config"
printf '[Language]\r\nCurrent=Deutsch\r\n' >"$tmp/config/settings.cfg"
printf 'a,b\r\n' >"$tmp/t.csv"
printf 'keep me' >"$tmp/old.xls"
start_editor "$bin" "$tmp/t.csv"

# Export: Qt's file dialog, titled with the command's caption alone, its buttons in German.
key ctrl+e
names=$(atspi buttons 'Exportieren\.\.\.' 20) || fail "no export dialog"
grep -qx 'Abbrechen' <<<"$names" || fail "the file dialog's buttons are not German: $names"
wait_until 5 x_title_is 'Exportieren\.\.\.' || fail "export dialog title: $(atspi windows)"
# A file that exists: the overwrite question (titled as Save as is), with Qt's Yes and No in
# German.
xdotool type --delay 30 "$tmp/old.xls"
key Return
names=$(atspi buttons 'Speichern unter\.\.\.' 20) || fail "no question"
grep -qx 'Ja' <<<"$names" && grep -qx 'Nein' <<<"$names" ||
  fail "the question's buttons are not Ja and Nein: $names"
grep -qx 'Yes' <<<"$names" && fail "an English button in the question: $names"
atspi press Nein >/dev/null || fail "could not answer Nein"
sleep 1
[ "$(cat "$tmp/old.xls")" = "keep me" ] || fail "the export wrote over the file after Nein"

# Help, Info...: the About box, titled as the program titles it, closes with its OK button.
focus_window "$wid"
key alt+h Return
names=$(atspi buttons 'Quillgrid Info\.\.\.' 20) || fail "no About box"
grep -qx 'OK' <<<"$names" || fail "the About box has no OK button: $names"
wait_until 5 x_title_is 'Quillgrid Info\.\.\.' || fail "About box title: $(atspi windows)"
atspi press OK >/dev/null || fail "could not press OK"
wait_until 10 no_visible_window '^Quillgrid Info' || fail "the About box stayed open"
kill -0 "$pid" || fail "the editor ended"
echo "German dialogs test passed"
