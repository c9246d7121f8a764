#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor as a screen reader reads its status bar: each panel has its name and tells its
# value too, so the position is heard as "X:2  Y:2", not only as "Position".
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/atspi-session.sh"

printf 'a;b\r\nc;d\r\n' >"$tmp/t.csv"
start_editor "$bin" "$tmp/t.csv"
x_title_is "t.csv – Quillgrid" || fail "title: $(atspi windows)"
key Down
key Right
seen=
for _ in $(seq 50); do
  out=$(atspi labels '^(.* )?Quillgrid$' 20) || fail "the window did not answer"
  if grep -qx $'Position\tX:2  Y:2' <<<"$out"; then seen=1; break; fi
  sleep 0.1
done
[ -n "$seen" ] || fail "the position is not told: $out"
grep -qx $'Separator\t;' <<<"$out" || fail "the separator is not told: $out"
grep -qx $'File\t'"$tmp/t.csv" <<<"$out" || fail "the file is not told: $out"
echo "status announced test passed"
