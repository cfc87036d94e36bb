#!/usr/bin/env python3
"""Composes the picture sheet of the board art from the built package.

    sheet.py PACKAGE_DIR OUT.svg

It lays a small solved-looking board with the package's own images, placed the
way the game places them (a line segment turned toward the cell the rope came
from), and below it the sixteen rope colours as dots, tints and joints, once as
drawn and once through a deuteranopia simulation (a colour matrix applied in
linear RGB). Render the result with rsvg-convert; docs/board-art.png is made so.
"""
import base64
import os
import sys

CELL = 140


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


class Sheet:
    def __init__(self, package):
        self.package = package
        self.uris = {}
        self.parts = []

    def image(self, name, x, y, w, h, transform=""):
        if name not in self.uris:
            self.uris[name] = data_uri(os.path.join(self.package, name))
        t = ' transform="%s"' % transform if transform else ""
        self.parts.append('<image x="%g" y="%g" width="%g" height="%g" href="%s"%s/>'
                          % (x, y, w, h, self.uris[name], t))

    def text(self, x, y, s, size=22, colour="#eef1ff", anchor="middle", weight="normal"):
        self.parts.append('<text x="%g" y="%g" font-family="DejaVu Sans" font-size="%d" fill="%s" '
                          'text-anchor="%s" font-weight="%s">%s</text>' % (x, y, size, colour, anchor, weight, s))


# A 6 x 6 board: each rope is its list of cells (column, row) from the first
# endpoint to the second; the row counts from the top of the picture.
ROPES = [
    [(0, 0), (1, 0), (2, 0), (3, 0)],
    [(4, 0), (5, 0), (5, 1), (5, 2), (5, 3)],
    [(0, 1), (0, 2), (0, 3), (1, 3), (2, 3)],
    [(1, 1), (2, 1), (3, 1), (4, 1), (4, 2), (4, 3)],
    [(1, 2), (2, 2), (3, 2), (3, 3)],
    [(0, 4), (0, 5), (1, 5), (2, 5), (3, 5)],
    [(1, 4), (2, 4), (3, 4), (4, 4), (4, 5), (5, 5), (5, 4)],
]
TUNNEL = (3, 4)
HINTED = 2   # this rope shows the tick on both endpoints


def board(sheet, ox, oy):
    for col in range(6):
        for row in range(6):
            sheet.image("flow/bg.png", ox + col * CELL, oy + row * CELL, CELL, CELL)
    layers = {"mask": [], "point": [], "line": [], "tunnel": []}
    for c, cells in enumerate(ROPES):
        for i, (col, row) in enumerate(cells):
            x, y = ox + col * CELL, oy + row * CELL
            if (col, row) == TUNNEL:
                layers["tunnel"].append(("flow/tunnel_mask_fill.png", x, y, CELL, CELL, ""))
                continue
            layers["mask"].append(("flow/mask_%d.png" % c, x, y, CELL, CELL, ""))
            endpoint = i in (0, len(cells) - 1)
            if endpoint:
                layers["point"].append(("flow/point_%d.png" % c, x, y, CELL, CELL, ""))
                if c == HINTED:
                    layers["point"].append(("flow/ok.png", x + CELL - 12 - 44, y + 12, 44, 44, ""))
            if i == 0:
                continue
            pcol, prow = cells[i - 1]
            # screen rotation (clockwise) that turns the right-pointing segment toward the previous cell
            angle = {(1, 0): 0, (-1, 0): 180, (0, 1): 90, (0, -1): -90}[(pcol - col, prow - row)]
            cx, cy = x + CELL / 2, y + CELL / 2
            layers["line"].append(("flow/line_%d.png" % c, cx - CELL / 2, cy - CELL / 2, 2 * CELL, CELL,
                                   "rotate(%d %g %g)" % (angle, cx, cy)))
            if not endpoint:
                layers["line"].append(("flow/line_point_%d.png" % c, x, y, CELL, CELL, ""))
    tx, ty = ox + TUNNEL[0] * CELL, oy + TUNNEL[1] * CELL
    layers["tunnel"].insert(0, ("flow/tunnel_mask.png", tx, ty, CELL, CELL, ""))
    for name in ("mask", "point", "line", "tunnel"):
        for args in layers[name]:
            sheet.image(*args)


def palette_row(sheet, ox, oy, label, filt):
    sheet.text(ox, oy - 18, label, size=24, anchor="start", weight="bold")
    group_start = len(sheet.parts)
    for c in range(16):
        x = ox + (c % 8) * CELL
        y = oy + (c // 8) * (CELL + 40)
        sheet.image("flow/bg.png", x, y, CELL, CELL)
        sheet.image("flow/mask_%d.png" % c, x, y, CELL, CELL)
        sheet.image("flow/point_%d.png" % c, x, y, CELL, CELL)
        sheet.text(x + CELL / 2, y + CELL + 28, str(c), size=22, colour="#9aa3c7")
    inner = sheet.parts[group_start:]
    del sheet.parts[group_start:]
    sheet.parts.append('<g%s>%s</g>' % (' filter="url(#%s)"' % filt if filt else "", "".join(inner)))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    sheet = Sheet(argv[1])
    width = 8 * CELL + 80
    sheet.text(width / 2, 56, "Strandix board art", size=36, weight="bold")
    board(sheet, (width - 6 * CELL) / 2, 90)
    y0 = 90 + 6 * CELL + 80
    palette_row(sheet, 40, y0, "The sixteen rope colours", None)
    palette_row(sheet, 40, y0 + 2 * (CELL + 40) + 70, "The same, simulated deuteranopia", "deutan")
    height = int(y0 + 4 * (CELL + 40) + 110)
    defs = ('<defs><filter id="deutan" color-interpolation-filters="linearRGB">'
            '<feColorMatrix type="matrix" values="0.367322 0.860646 -0.227968 0 0 '
            '0.280085 0.672501 0.047413 0 0 -0.011820 0.042940 0.968881 0 0 0 0 0 1 0"/>'
            '</filter></defs>')
    body = ('<rect width="100%%" height="100%%" fill="#0e1120"/>%s%s' % (defs, "\n".join(sheet.parts)))
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n%s\n</svg>\n'
                % (width, height, body))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
