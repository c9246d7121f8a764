#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that #include lines run one way: app -> subsystems -> document -> platform -> core.

Usage: check-includes.py [source-root]   (default: the repository this script lives in)

Each file of src/ sits in a layer; it may include its own layer and the ones below. The subsystem
folders (csv, grid, export, lang, online) share a layer but do not include one another, so the
graph cannot close a loop between them. Only app/ and the tests include the main window's header.
A file in a folder the rule does not name, or an include of one, is refused: a new folder gets its
place in layer() first.
Prints every offending line and exits 1, or exits 0 when the graph is clean and free of cycles.
"""
import os
import re
import sys

SUBSYSTEMS = ("csv", "grid", "export", "lang", "online", "session")
# The document with the runner of its long commands and the rows its filter shows.
DOCUMENT = (
    "csv/Document.h", "csv/Document.cpp", "csv/JobRunner.h", "csv/JobRunner.cpp",
    "csv/RowFilter.h", "csv/RowFilter.cpp", "csv/Probe.h", "csv/Probe.cpp",
)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer(path):
    """(rank, room) of a file under src/; a file may include ranks up to its own."""
    if path.startswith("core/"):
        return 0, "core"
    if path.startswith("platform/core/"):
        return 1, "platform/core"
    if path.startswith("platform/"):
        return 2, "platform"
    if path in DOCUMENT:
        return 3, "document"
    top = path.split("/", 1)[0]
    if top in SUBSYSTEMS:
        return 4, top
    if top == "app":
        return 5, "app"
    if top == "cli":
        return 5, "cli"
    return None


def allowed(src, dst):
    if dst == "app/TForm1.h" and not src.startswith("app/"):
        return False
    s, d = layer(src), layer(dst)
    if s is None or d is None:
        return False
    if d[0] > s[0]:
        return False
    # Subsystems stand side by side: none reaches into another.
    if s[0] == d[0] == 4 and s[1] != d[1]:
        return False
    # The converter is built on the core alone.
    if s[1] == "cli" and d[0] > 0:
        return False
    return True


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(root, "src")
    graph, problems = {}, []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            graph[rel] = []
            if layer(rel) is None:
                problems.append(f"src/{rel}: its folder has no place in the include rule")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    graph[rel].append(target)
                    if layer(rel) is not None and layer(target) is None:
                        problems.append(f"src/{rel}:{number}: {target} is in a folder that has "
                                        "no place in the include rule")
                    elif not allowed(rel, target):
                        problems.append(f"src/{rel}:{number}: may not include {target}")
    # Only app/ and tests include the window; bench and other trees may not.
    for tree in ("bench",):
        for folder, _, files in os.walk(os.path.join(root, tree)):
            for name in files:
                full = os.path.join(folder, name)
                if name.endswith((".h", ".cpp")):
                    with open(full, encoding="utf-8", errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = INCLUDE.match(line)
                            if m and m.group(1) == "app/TForm1.h":
                                rel = os.path.relpath(full, root)
                                problems.append(f"{rel}:{number}: may not include app/TForm1.h")
    problems += cycles(graph)
    for p in problems:
        print(p)
    return 1 if problems else 0


def cycles(graph):
    """Header loops between files of src/, each reported once."""
    found, state = [], {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if nxt not in graph:
                continue
            if state.get(nxt) == "open":
                loop = trail[trail.index(nxt):] + [nxt]
                found.append("include loop: " + " -> ".join(loop))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


if __name__ == "__main__":
    sys.exit(main())
