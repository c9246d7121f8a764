#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include rule holds for the sources, and the checker catches each kind of wrong arrow.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-includes.py"

python3 "$check" "$root"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# Each case: a file, the include it holds; every one must be refused.
cases=(
  "core/Grid.h|platform/Prompts.h"
  "platform/Shell.cpp|csv/Document.h"
  "csv/Document.cpp|grid/GridView.h"
  "grid/EditController.cpp|online/SearchController.h"
  "online/SearchController.cpp|app/TForm1.h"
  "cli/main.cpp|platform/core/Settings.h"
  # A folder the rule does not know, on either end of the arrow.
  "stats/Summary.cpp|grid/GridModel.h"
  "core/Grid.cpp|stats/Summary.h"
  "stats/Summary.cpp|core/Grid.h"
)
for entry in "${cases[@]}"; do
  file="${entry%%|*}" target="${entry#*|}"
  rm -rf "$tmp/src" && mkdir -p "$tmp/src/$(dirname "$file")"
  printf '#include "%s"\n' "$target" >"$tmp/src/$file"
  if python3 "$check" "$tmp" >/dev/null; then
    echo "not refused: $file including $target" >&2
    exit 1
  fi
done

# A loop between two files of one folder is refused too.
rm -rf "$tmp/src" && mkdir -p "$tmp/src/grid"
printf '#include "grid/B.h"\n' >"$tmp/src/grid/A.h"
printf '#include "grid/A.h"\n' >"$tmp/src/grid/B.h"
out="$(python3 "$check" "$tmp" || true)"
grep -q 'include loop' <<<"$out" || { echo "loop not found" >&2; exit 1; }
echo "include rule: ok"
