#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --help and --version of both programs: answered on standard output without a display (the
# editor opens no window and touches no file), and every option of --help is in the manual page.
set -uo pipefail
convert_bin=$(realpath "$1")
editor_bin=${QG_BINARY_DIR:?}/src/quillgrid
man_dir=${QG_SOURCE_DIR:?}/man
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display of any kind, and a home of its own whose contents are checked afterwards.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QUILLGRID_CONFIG_DIR HOME="$tmp/home" \
    XDG_CONFIG_HOME="$tmp/home/.config" timeout 20 "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
}
mkdir "$tmp/home"

for program in "$editor_bin" "$convert_bin"; do
  name=$(basename "$program")
  for option in --help -h; do
    run "$program" "$option"
    [ "$status" -eq 0 ] || fail "$name $option: status $status, $(cat "$tmp/err")"
    head -n 1 "$tmp/out" | grep -q "^Usage: $name " || fail "$name $option: $(head -n 1 "$tmp/out")"
    [ -s "$tmp/err" ] && fail "$name $option wrote to stderr: $(cat "$tmp/err")"
  done
  run "$program" --help
  # Every option the help names is documented in the manual page.
  page=$(sed 's/\\-/-/g' "$man_dir/$name.1")
  for opt in $(grep -oE -- '(^|[ [])--?[a-z][a-z-]*' "$tmp/out" | tr -d ' [' | sort -u); do
    grep -qF -- "$opt" <<<"$page" || fail "$name: $opt is not in $name.1"
  done
  grep -qF -- '--version' "$tmp/out" || fail "$name: --help does not name --version"

  run "$program" --version
  [ "$status" -eq 0 ] || fail "$name --version: status $status"
  [ "$(head -n 1 "$tmp/out")" = "$name 2.3" ] || fail "$name --version: $(head -n 1 "$tmp/out")"
  grep -q 'GPL-3.0-or-later' "$tmp/out" || fail "$name --version names no licence"
  grep -q '"Quillgrid 2.3"' "$man_dir/$name.1" || fail "$name.1 is not of version 2.3"
done

# The editor answered without creating its settings folder (or anything else).
[ -z "$(ls -A "$tmp/home")" ] || fail "the editor wrote into the home: $(find "$tmp/home")"
# A full standard output is an error, not a silent success.
if [ -w /dev/full ]; then
  env -u DISPLAY "$editor_bin" --help >/dev/full 2>/dev/null && fail "editor --help into a full disk: status 0"
  "$convert_bin" --version >/dev/full 2>/dev/null && fail "convert --version into a full disk: status 0"
fi

[ "$failures" -eq 0 ] && echo "help and version tests passed"
exit $((failures > 0))
