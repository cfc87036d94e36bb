"""The browser build's app icon, in the game's own look: the screens' navy ground and, on it,
the rope of the title running from one dot to its twin, over a 2x2 corner of the board.

    python3 icon.py OUT.svg [--maskable]

A maskable icon keeps its drawing inside the middle 80 % (a phone may cut it to a circle)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "assets", "src"))
from palette import ROPES, UI  # noqa: E402


def icon(maskable):
    s = 512
    inset = 0.2 if maskable else 0.08   # the drawing's margin, as a fraction of the side
    k = (1 - 2 * inset)                 # the drawing is made on a 512 grid, then shrunk
    o = s * inset
    ground = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
              % (UI["ground_top"], UI["ground_bottom"]))
    corner = 0 if maskable else 96
    body = ground + '<rect width="%d" height="%d" rx="%d" fill="url(#g)"/>' % (s, s, corner)
    cells = ""
    for cx in (0, 1):
        for cy in (0, 1):
            cells += ('<rect x="%d" y="%d" width="236" height="236" rx="28" fill="%s" stroke="%s" stroke-width="6"/>'
                      % (12 + cx * 252, 12 + cy * 252, UI["cell"], UI["cell_edge"]))
    rope = ('<path d="M130 130 H382 V382 H130" fill="none" stroke="%s" stroke-width="78" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % ROPES[2])
    dots = ('<circle cx="130" cy="130" r="74" fill="%s"/><circle cx="130" cy="382" r="74" fill="%s"/>'
            '<circle cx="116" cy="112" r="20" fill="#ffffff" fill-opacity="0.45"/>'
            '<circle cx="116" cy="364" r="20" fill="#ffffff" fill-opacity="0.45"/>' % (ROPES[2], ROPES[2]))
    body += '<g transform="translate(%g %g) scale(%g)">%s%s%s</g>' % (o, o, k, cells, rope, dots)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (s, s, s, s, body))


if __name__ == "__main__":
    with open(sys.argv[1], "w") as out:
        out.write(icon("--maskable" in sys.argv[2:]))
