# SPDX-License-Identifier: GPL-3.0-or-later
# The common head of the converter's test scripts, sourced with the converter's path:
#   . "$(dirname "${BASH_SOURCE[0]}")/convert-common.sh" "$1"
# It works in a temporary folder of its own (removed at the end), counts failures with fail, and
# runs the converter without a display with convert, which keeps its exit status in $status, its
# standard output in the file named by $convert_out (out.bin unless set before) and its
# standard error in err.txt.
set -uo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$tmp" || exit 1
convert_out=${convert_out:-out.bin}

convert() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@" >"$convert_out" 2>err.txt
  status=$?
}

# A file's bytes in hexadecimal, on one line.
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
