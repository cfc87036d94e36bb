#!/usr/bin/env python3
"""Draws every picture of the Strandix package as SVG text.

    art.py --list        print the package path (without ".png") of every picture
    art.py --out DIR     write DIR/<path>.svg for every picture; a file whose text
                         is unchanged is left untouched, so the build renders
                         again only the pictures that changed

The build turns each SVG into <package>/<path>.png with rsvg-convert. Everything
here is plain text and arithmetic: the same script gives the same pictures.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import PICTURES, svg_text  # noqa: E402
import board_art  # noqa: E402,F401  (registers the board pictures)
import ui_art  # noqa: E402,F401  (registers the screen pictures)


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for path in sorted(PICTURES):
            print(path)
        return 0
    if len(argv) == 3 and argv[1] == "--out":
        out = argv[2]
        for path, (w, h, draw) in sorted(PICTURES.items()):
            text = svg_text(w, h, draw())
            target = os.path.join(out, path + ".svg")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                with open(target, encoding="utf-8") as f:
                    if f.read() == text:
                        continue
            except OSError:
                pass
            with open(target, "w", encoding="utf-8") as f:
                f.write(text)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
