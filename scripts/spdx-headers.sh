#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line "SPDX-License-Identifier: GPL-3.0-or-later" as a comment at the top of
# every source file that lacks it (after a "#!" line when there is one). Running it again changes
# nothing. With --check it changes nothing and lists the files without the line, failing if any.
#
#   scripts/spdx-headers.sh [--check] [FOLDER]     FOLDER: the source tree (default: this one)
set -euo pipefail
readonly tag="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
root=${1:-$(dirname "$0")/..}
cd "$root"

# The files of the tree: those git knows (tracked or new, not ignored), or all outside the build
# folders when the tree is not a git checkout (a source package).
list_files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -path './obj-*' -prune -o \
      -path ./debian/.debhelper -prune -o -type f -printf '%P\0'
  fi
}

# The comment that starts a line in this file, or nothing for a file that is not source code.
comment_for() {
  local path=$1 name=${1##*/}
  case "$path" in
    */data/* | data/* | examples/*) return ;;  # test data and samples keep their exact bytes
    debian/rules) echo "#"; return ;;
  esac
  case "$name" in
    *.cpp | *.h) echo "//" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | Makefile) echo "#" ;;
    *.*) ;;
    *) head -n 1 -- "$path" | grep -qE '^#!.*(sh|python)' && echo "#" ;;
  esac
}

# The line the licence line belongs on: 2 after a "#!" line, else 1.
tag_line_number() {
  if head -c 2 -- "$1" | grep -q '^#!'; then echo 2; else echo 1; fi
}

has_tag() {
  local n
  n=$(tag_line_number "$1")
  sed -n "${n}p" -- "$1" | tr -d '\r' | grep -qxE "(//|#) $tag"
}

add_tag() {
  local path=$1 comment=$2 n tmp
  n=$(tag_line_number "$path")
  tmp="$path.spdx-new"
  awk -v n="$n" -v line="$comment $tag" '
    NR == n { eol = sub(/\r$/, "") ? "\r" : ""; printf "%s%s\n%s%s\n", line, eol, $0, eol; next }
    { print }
    END { if (NR < n) print line }' "$path" >"$tmp"
  # A new file moved over the old one (a running script, this one included, keeps reading the
  # old one), with the old one's mode.
  chmod --reference="$path" "$tmp"
  mv -f "$tmp" "$path"
}

missing=0
while IFS= read -r -d '' path; do
  [ -f "$path" ] && [ ! -L "$path" ] || continue
  comment=$(comment_for "$path" || true)
  [ -n "$comment" ] || continue
  has_tag "$path" && continue
  if [ "$check" -eq 1 ]; then
    echo "no licence line: $path"
    missing=$((missing + 1))
  else
    add_tag "$path" "$comment"
  fi
done < <(list_files)

if [ "$check" -eq 1 ] && [ "$missing" -gt 0 ]; then
  echo "$missing file(s) without \"$tag\"; run scripts/spdx-headers.sh" >&2
  exit 1
fi
exit 0
