#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor on its first start, with no search.egs: Search Online (Ctrl+I) already works,
# with the first engine of the default list, over https; the list file is not written for it.
set -euo pipefail
source "$(dirname "$0")/recording-browser.sh"
search_cell "$1" 'a&b c#d,x'
# The default list's first engine searches with q=; its host is the maker's setting.
if ! grep -qxE 'https://[a-z0-9.-]+/search\?q=a%26b%20c%23d' <<<"$actual"; then
  echo "opened: '$actual'"; exit 1
fi
[ ! -e "$tmp/config/search.egs" ] || { echo "search.egs written without being saved"; exit 1; }
echo "search online on first start passed"
