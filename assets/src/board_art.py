"""The board: cell ground, the four rope pictures per colour, tunnels, the tick."""
from palette import MARKS, ROPES, UI, mix
from svgkit import add, picture

# ---------------------------------------------------------------------------
# The board. One cell is 140 x 140.
# ---------------------------------------------------------------------------
CELL = 140
C = CELL / 2
LINE_WIDTH = 34        # rope thickness
DOT_RADIUS = 44        # endpoint dot


@picture("flow/bg", CELL, CELL)
def board_cell():
    return ('<rect width="140" height="140" fill="%s"/>'
            '<rect x="3" y="3" width="134" height="134" rx="16" fill="%s" stroke="%s" stroke-width="2"/>'
            % (UI["board"], UI["cell"], UI["cell_edge"]))


def rope_pictures():
    for c, colour in enumerate(ROPES):
        light = mix(colour, "#ffffff", 0.45)
        deep = mix(colour, "#000000", 0.25)
        # the tint of a covered cell
        add("flow/mask_%d" % c, CELL, CELL,
            '<rect x="5" y="5" width="130" height="130" rx="14" fill="%s" fill-opacity="0.28"/>'
            '<rect x="5" y="5" width="130" height="130" rx="14" fill="none" stroke="%s" '
            'stroke-opacity="0.45" stroke-width="2"/>' % (colour, colour))
        # the endpoint: a glossy disc with a soft halo
        add("flow/point_%d" % c, CELL, CELL,
            '<defs><radialGradient id="g" cx="0.38" cy="0.34" r="0.75">'
            '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient></defs>'
            '<circle cx="70" cy="70" r="%d" fill="%s" fill-opacity="0.22"/>'
            '<circle cx="70" cy="70" r="%d" fill="url(#g)" stroke="%s" stroke-width="3"/>'
            % (light, colour, deep, DOT_RADIUS + 9, colour, DOT_RADIUS, deep))
        # the segment: from the cell's centre across the right edge to the
        # centre of the neighbour, so one segment per cell draws a whole link
        # (round caps at both centres: hidden under the joints along the rope,
        # they give the rope a round end inside each endpoint dot)
        add("flow/line_%d" % c, 2 * CELL, CELL,
            '<rect x="70" y="%g" width="140" height="%d" fill="%s"/>'
            '<circle cx="70" cy="70" r="%g" fill="%s"/><circle cx="210" cy="70" r="%g" fill="%s"/>'
            % (C - LINE_WIDTH / 2, LINE_WIDTH, colour, LINE_WIDTH / 2, colour, LINE_WIDTH / 2, colour))
        # the joint: rounds the corner where two segments meet
        add("flow/line_point_%d" % c, CELL, CELL,
            '<circle cx="70" cy="70" r="%g" fill="%s"/>' % (LINE_WIDTH / 2, colour))
        # the halo that follows the finger while the rope is dragged: two cells across, centred
        # on the finger, soft enough that the rope and dots under it stay readable
        add("flow/halo_%d" % c, 2 * CELL, 2 * CELL,
            '<defs><radialGradient id="h" r="0.5">'
            '<stop offset="0" stop-color="%s" stop-opacity="0.42"/>'
            '<stop offset="0.55" stop-color="%s" stop-opacity="0.3"/>'
            '<stop offset="0.8" stop-color="%s" stop-opacity="0.14"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="140" cy="140" r="140" fill="url(#h)"/>' % (light, colour, colour, colour))
        # the symbol drawn over the dot when "Symbols on dots" is on: dark ink with a light
        # rim, so it reads on every colour of the palette
        add("flow/mark_%d" % c, CELL, CELL,
            '<text x="70" y="70" dy="0.36em" font-family="DejaVu Sans" font-weight="bold" font-size="58" '
            'text-anchor="middle" fill="%s" stroke="#ffffff" stroke-opacity="0.55" stroke-width="3" '
            'paint-order="stroke">%s</text>' % (UI["icon_dark"], MARKS[c]))


rope_pictures()


@picture("flow/tunnel_mask", CELL, CELL)
def tunnel():
    # a stone block pierced by two crossing channels; ropes pass underneath
    return ('<rect x="14" y="14" width="112" height="112" rx="20" fill="#2a3050" stroke="#59639a" stroke-width="4"/>'
            '<rect x="14" y="52" width="112" height="36" fill="#12141f"/>'
            '<rect x="52" y="14" width="36" height="112" fill="#12141f"/>'
            '<rect x="14" y="14" width="112" height="112" rx="20" fill="none" stroke="#59639a" stroke-width="4"/>'
            '<circle cx="70" cy="70" r="10" fill="#59639a"/>')


@picture("flow/tunnel_mask_fill", CELL, CELL)
def tunnel_fill():
    # lights the channels while a rope runs through the tunnel
    return ('<rect x="18" y="58" width="104" height="24" rx="12" fill="#eef1ff" fill-opacity="0.92"/>'
            '<rect x="58" y="18" width="24" height="104" rx="12" fill="#eef1ff" fill-opacity="0.92"/>'
            '<circle cx="70" cy="70" r="14" fill="#ffffff"/>')


@picture("flow/ok", 44, 44)
def tick():
    return ('<circle cx="22" cy="22" r="19" fill="#ffffff" stroke="#10131f" stroke-opacity="0.45" stroke-width="3"/>'
            '<path d="M12.5 22.5 L19.5 29.5 L32 15.5" fill="none" stroke="#161a2a" stroke-width="6" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


add("blank", CELL, CELL, "")


