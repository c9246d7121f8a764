#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads CSV documents with Python's csv module, as a peer of Quillgrid's reader.

Input (standard input): a JSON list of {"data": base64 bytes, "delimiter": one character,
"encoding": a Python codec name}. Output (standard output): a JSON list with, for each document,
its rows as lists of cell texts, or {"error": text} when the csv module refused it.
"""
import base64
import csv
import io
import json
import sys


def read(doc):
    text = base64.b64decode(doc["data"]).decode(doc["encoding"])
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=doc["delimiter"],
                        quotechar='"', doublequote=True, strict=True)
    try:
        return [row for row in reader]
    except csv.Error as e:
        return {"error": str(e)}


def main():
    docs = json.load(sys.stdin)
    json.dump([read(d) for d in docs], sys.stdout)


if __name__ == "__main__":
    main()
