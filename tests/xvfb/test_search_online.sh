#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Search Online hands the desktop the engine's address with the current
# cell's text encoded as the query value. A recording "browser" stands in for the real one.
set -euo pipefail
source "$(dirname "$0")/recording-browser.sh"
printf 'Web|search.example/find?q=\r\n\r\nOther|http://other.example/?q=' >"$tmp/config/search.egs"
search_cell "$1" 'a&b c#d,x'
expected='http://search.example/find?q=a%26b%20c%23d'
if [ "$actual" != "$expected" ]; then
  echo "opened: '$actual', expected: '$expected'"; exit 1
fi
echo "search online passed"
