#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of the editor, through AT-SPI.

  atspi.py buttons TITLE [SECONDS]   waits for a window of the editor titled TITLE (a regular
                                     expression matched against the whole title) and prints the
                                     names of its push buttons, one a line
  atspi.py showing TITLE [SECONDS]   the same for the push buttons on screen only (a hidden
                                     panel's buttons stay in the tree)
  atspi.py press BUTTON [SECONDS]    waits for a window of the editor with a push button named
                                     BUTTON, prints the window's title and presses the button
  atspi.py grid TITLE ROW COL [SECONDS]
                                     the same window's grid: its row count, the text of the cell
                                     at ROW, COL (counted from 0), then the texts of the labels
                                     on screen (the status bar), one a line, read at one moment
  atspi.py labels TITLE [SECONDS]    the same window's labels on screen (the status bar): the
                                     name and the description of each, one label a line,
                                     separated by a tab
  atspi.py firstrows TITLE ROW COL [SECONDS]
                                     waits for a window of the editor titled TITLE to appear,
                                     then looks at its grid again and again until the cell at
                                     ROW, COL holds a text; prints how long after the window
                                     appeared the look that saw it began (in seconds), then the
                                     same as grid, from that look
  atspi.py windows                   prints the titles of the editor's windows

Only windows on screen count. Exits 1 when the window or the button does not turn up in time.
"""
import re
import sys
import time

import pyatspi


def editor_windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or "quillgrid" not in (app.name or "").lower():
            continue
        for window in app:
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                yield window


def find_window(title, seconds):
    pattern = re.compile(title)
    deadline = time.monotonic() + seconds
    while True:
        for window in editor_windows():
            if pattern.fullmatch(window.name or ""):
                return window
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def buttons(node, depth=0):
    if node is None or depth > 40:
        return
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        yield node
    # A table's children are its cells, a million of them in a large file: no buttons there.
    if node.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in node:
        yield from buttons(child, depth + 1)


def find_role(node, role, depth=0):
    if node is None or depth > 40:
        return
    if node.getRole() == role:
        yield node
    if node.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in node:
        yield from find_role(child, role, depth + 1)


def grid(window, row, col):
    table = next(find_role(window, pyatspi.ROLE_TABLE), None)
    if table is None:
        print("no grid", file=sys.stderr)
        return 1
    cells = table.queryTable()
    print(cells.nRows)
    cell = cells.getAccessibleAt(row, col)
    print(cell.name if cell is not None else "")
    for label in find_role(window, pyatspi.ROLE_LABEL):
        if label.getState().contains(pyatspi.STATE_SHOWING):
            print(label.name)
    return 0


def first_rows(title, row, col, seconds):
    pattern = re.compile(title)
    deadline = time.monotonic() + seconds
    window = None
    while window is None:
        window = next((w for w in editor_windows() if pattern.fullmatch(w.name or "")), None)
        if window is None:
            if time.monotonic() > deadline:
                print("no window titled " + title, file=sys.stderr)
                return 1
            time.sleep(0.02)
    appeared = time.monotonic()
    while time.monotonic() < deadline:
        began = time.monotonic()
        table = next(find_role(window, pyatspi.ROLE_TABLE), None)
        if table is not None:
            cells = table.queryTable()
            rows = cells.nRows
            cell = cells.getAccessibleAt(row, col) if rows > row else None
            if cell is not None and cell.name:
                print("%.3f" % (began - appeared))
                print(rows)
                print(cell.name)
                for label in find_role(window, pyatspi.ROLE_LABEL):
                    if label.getState().contains(pyatspi.STATE_SHOWING):
                        print(label.name)
                return 0
        time.sleep(0.02)
    print("the cell stayed empty", file=sys.stderr)
    return 1


def press(name, seconds):
    deadline = time.monotonic() + seconds
    while True:
        for window in editor_windows():
            for button in buttons(window):
                # Only what is on screen: a hidden panel's buttons (a dock's Close) are no choice.
                if button.name == name and button.getState().contains(pyatspi.STATE_SHOWING):
                    print(window.name)
                    button.queryAction().doAction(0)
                    return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "windows":
        for window in editor_windows():
            print(window.name)
        return 0
    if command == "firstrows" and len(argv) >= 5:
        return first_rows(argv[2], int(argv[3]), int(argv[4]),
                          float(argv[5]) if len(argv) > 5 else 30)
    if command not in ("buttons", "showing", "press", "grid", "labels") or len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    if command == "grid":
        if len(argv) < 5:
            print(__doc__, file=sys.stderr)
            return 2
        window = find_window(argv[2], float(argv[5]) if len(argv) > 5 else 10)
        if window is None:
            print("no window titled " + argv[2], file=sys.stderr)
            return 1
        return grid(window, int(argv[3]), int(argv[4]))
    seconds = float(argv[3]) if len(argv) > 3 else 10
    if command == "press":
        if press(argv[2], seconds):
            return 0
        print("no button " + argv[2] + " in: " +
              ", ".join(repr(w.name) for w in editor_windows()), file=sys.stderr)
        return 1
    window = find_window(argv[2], seconds)
    if window is None:
        print("no window titled " + argv[2] + "; there are: " +
              ", ".join(repr(w.name) for w in editor_windows()), file=sys.stderr)
        return 1
    if command == "labels":
        for label in find_role(window, pyatspi.ROLE_LABEL):
            if label.getState().contains(pyatspi.STATE_SHOWING):
                print((label.name or "") + "\t" + (label.description or ""))
        return 0
    for button in buttons(window):
        if command == "buttons" or button.getState().contains(pyatspi.STATE_SHOWING):
            print(button.name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
