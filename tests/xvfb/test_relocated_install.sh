#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An install moved to another prefix keeps its translations: the editor finds its language files
# in ../share/quillgrid/lang beside its own folder. The language used exists only in the moved
# tree, so no other folder (the configured prefix, a build tree) can have served it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
source "$here/editor.sh"

cmake --install "${QG_BINARY_DIR:?}" --prefix "$tmp/installed" >/dev/null
mv "$tmp/installed" "$tmp/moved"
lang=$tmp/moved/share/quillgrid/lang
[ -f "$lang/Deutsch.lng" ] || { echo "no language files installed"; exit 1; }
printf '[Language]\r\nscr=Relocated search\r\n' >"$lang/Relocated.lng"
mkdir "$tmp/config"
printf '[Language]\r\nCurrent=Relocated\r\n' >"$tmp/config/settings.cfg"
printf 'a,b\r\n' >"$tmp/t.csv"

start_editor "$tmp/moved/bin/quillgrid" "$tmp/t.csv"
xdotool windowfocus --sync "$wid"
key ctrl+f
# The window system may add the program's name to the title.
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Relocated search( . Quillgrid)?$' |
  head -n 1) || true
if [ -z "$dialog" ]; then
  echo "the Find dialog does not carry the moved install's language:"
  xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true
  exit 1
fi
echo "relocated install test passed"
