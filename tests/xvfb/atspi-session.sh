# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced first by the tests that read the real editor as a screen reader does (AT-SPI). AT-SPI
# lives on the session bus: the script runs again on a private one, so it sees its own editor only.
# Then: editor.sh, a temporary folder $tmp removed at the end (with the editor $pid stopped), and
# the helpers fail, atspi and x_title_is.
if [ -z "${QG_PRIVATE_SESSION_BUS:-}" ]; then
  QG_PRIVATE_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
source "$(dirname "${BASH_SOURCE[0]}")/editor.sh"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "$*"; exit 1; }
# The system's Python: python3-pyatspi is installed for it, not for a Python of the user's own.
atspi() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" "$@"; }
# The X title of a window on screen, exactly as given (the window system adds nothing).
x_title_is() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
